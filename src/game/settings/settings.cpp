/*
 * Holds the setting values in memory, backed by the preference store. Loading checks each stored
 * value against a table of keys, defaults and ranges; a change is normalised, stored, counted in
 * the version and pushed to the screen and audio. Touch layouts are not held in memory: each read
 * parses the stored text again, and each write or reset raises the same version.
 */
#include "game/settings/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/util/log.h"

namespace game {

namespace {

// Rows must stay in the order of the Setting enum, because setting_info() uses the enum value as
// the index. Toggles leave out the range, which normalised() doesn't read for them.
constexpr std::array<SettingInfo, kSettingCount> kInfos{{
    {Setting::look_touch, "settings_look_touch", "Look speed (touch)", SettingKind::slider, 1, 0.25f, 3, 0.05f},
    {Setting::look_mouse, "settings_look_mouse", "Look speed (mouse)", SettingKind::slider, 1, 0.25f, 3, 0.05f},
    {Setting::invert_look, "settings_invert_look", "Invert vertical look", SettingKind::toggle, 0},
    {Setting::aim_assist_touch, "settings_aim_assist_touch", "Aim assist (touch)", SettingKind::toggle, 1},
    {Setting::aim_assist_mouse, "settings_aim_assist_mouse", "Aim assist (mouse)", SettingKind::toggle, 0},
    {Setting::camera_roll, "settings_camera_roll", "Camera roll while moving", SettingKind::toggle, 1},
    {Setting::recoil_kick, "settings_recoil_kick", "Recoil kick", SettingKind::toggle, 1},
    {Setting::effects_volume, "settings_effects_volume", "Effects volume", SettingKind::slider, 1, 0, 1, 0.05f},
    {Setting::music_volume, "settings_music_volume", "Music volume", SettingKind::slider, 0.8f, 0, 1, 0.05f},
    {Setting::minimap_north_up, "settings_minimap_north_up", "North-up minimap", SettingKind::toggle, 0},
    {Setting::safe_area, "settings_safe_area", "Safe-area margin", SettingKind::slider, 0, 0,
     engine::Screen::kMaxSafeMargin, 0.01f},
}};

constexpr std::string_view kLayoutPrefix = "settings_touch_layout_";

// Leaves out ';', '=' and ',', which separate the parts of a stored layout.
bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The whole text must be one finite number: "1.2x", an empty text and "nan" all give no value.
std::optional<float> read_float(std::string_view s) {
  float v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string fixed(float v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

// Sliders are clamped but not snapped to their step, so 0.33 stays 0.33 where the step is 0.05.
// NaN would pass through the clamp, so the caller has to rule it out first.
float normalised(const SettingInfo& info, float v) {
  if (info.kind == SettingKind::toggle) return v >= 0.5f ? 1.0f : 0.0f;
  return std::clamp(v, info.min, info.max);
}

}  // namespace

const std::array<SettingInfo, kSettingCount>& setting_infos() { return kInfos; }
const SettingInfo& setting_info(Setting s) { return kInfos[static_cast<std::size_t>(s)]; }

// ---------------------------------------------------------------------------------------------
// Layouts

std::string TouchLayout::format() const {
  // Rounding means a layout may not compare equal after a round trip: a centre of 0.33333 is
  // written as 0.3333. The map keeps names sorted, so equal layouts give the same text.
  std::string out = "opacity=" + fixed(opacity, 2);
  for (const auto& [name, p] : places)
    out += ";" + name + "=" + fixed(p.centre.x, 4) + "," + fixed(p.centre.y, 4) + "," + fixed(p.scale, 2);
  return out;
}

// Bad entries are dropped one at a time and the rest still count. If a name appears twice, the
// last valid entry wins.
TouchLayout TouchLayout::parse(std::string_view text, int* rejected) {
  TouchLayout l;
  int bad = 0;
  // Bounded by the text's length: a hostile value costs one pass.
  while (!text.empty()) {
    const std::size_t semi = text.find(';');
    const std::string_view entry = text.substr(0, semi);
    text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
    // Empty entries, as from ";;" or a trailing ';', are not counted as rejected.
    if (entry.empty()) continue;
    const std::size_t eq = entry.find('=');
    const std::string_view name = entry.substr(0, eq);
    const std::string_view rest = eq == std::string_view::npos ? std::string_view{} : entry.substr(eq + 1);
    if (name.empty() || name.size() > 64 || !std::all_of(name.begin(), name.end(), name_char) || rest.empty()) {
      ++bad;
      continue;
    }
    // This name is reserved, so a control called "opacity" could not be read back. A value out of
    // range is rejected, not clamped: 0.10 leaves the opacity as it was.
    if (name == "opacity") {
      const auto v = read_float(rest);
      if (v && *v >= kMinControlOpacity && *v <= kMaxControlOpacity)
        l.opacity = *v;
      else
        ++bad;
      continue;
    }
    std::optional<float> parts[3];
    std::string_view r = rest;
    int n = 0;
    // Takes at most three parts. "0.5,0.5" stops with n at 2, and "0.5,0.5,1,2" leaves "2" in r;
    // the check below turns both down.
    for (; n < 3 && !r.empty(); ++n) {
      const std::size_t comma = r.find(',');
      parts[n] = read_float(r.substr(0, comma));
      r = comma == std::string_view::npos ? std::string_view{} : r.substr(comma + 1);
    }
    const bool ok = n == 3 && r.empty() && parts[0] && parts[1] && parts[2] && *parts[0] >= 0 && *parts[0] <= 1 &&
                    *parts[1] >= 0 && *parts[1] <= 1 && *parts[2] >= kMinControlScale && *parts[2] <= kMaxControlScale;
    if (!ok) {
      ++bad;
      continue;
    }
    l.places[std::string(name)] = {{*parts[0], *parts[1]}, *parts[2]};
  }
  if (rejected) *rejected = bad;
  return l;
}

// Compares long side to short side, so 1080 by 2400 and 2400 by 1080 both give 2.22 and "20x9". On
// a tie the earlier shape stays. The names become part of the layout keys, so renaming one would
// hide layouts already stored under it.
std::string aspect_name(int width, int height) {
  struct Shape {
    const char* name;
    float ratio;
  };
  static constexpr Shape kShapes[] = {{"4x3", 4.0f / 3}, {"3x2", 1.5f},     {"5x3", 5.0f / 3}, {"16x9", 16.0f / 9},
                                      {"2x1", 2.0f},     {"20x9", 20.0f / 9}, {"21x9", 21.0f / 9}};
  // Also keeps a zero side out of the division below.
  if (width <= 0 || height <= 0) return "16x9";
  const float r = static_cast<float>(std::max(width, height)) / static_cast<float>(std::min(width, height));
  const Shape* best = &kShapes[0];
  for (const Shape& s : kShapes)
    if (std::abs(s.ratio - r) < std::abs(best->ratio - r)) best = &s;
  return best->name;
}

// ---------------------------------------------------------------------------------------------
// The system

Settings::Settings(engine::Engine& engine) : engine_(engine) { load(); }

// The default goes in first, so every rejected value leaves it in place. Nothing is written back
// to the store here.
void Settings::load() {
  const engine::Prefs& prefs = engine_.prefs();
  for (const SettingInfo& info : kInfos) {
    float& v = values_[static_cast<std::size_t>(info.id)];
    v = info.fallback;
    if (!prefs.has_key(info.key)) continue;
    if (info.kind == SettingKind::toggle) {
      // The store returns this fallback for a value of another type; being neither 0 nor 1, it
      // fails the check below.
      constexpr int kWrongType = std::numeric_limits<int>::min();
      const int stored = prefs.get_int(info.key, kWrongType);
      if (stored == 0 || stored == 1) {
        v = static_cast<float>(stored);
        continue;
      }
    } else {
      // NaN plays the same part for sliders, since no accepted value can equal it.
      const float stored = prefs.get_float(info.key, std::numeric_limits<float>::quiet_NaN());
      if (std::isfinite(stored) && stored >= info.min && stored <= info.max) {
        v = stored;
        continue;
      }
    }
    engine::log::warning("Setting \"" + std::string(info.key) + "\" holds a value that is not " +
                         (info.kind == SettingKind::toggle ? std::string("0 or 1")
                                                           : "a number from " + fixed(info.min, 2) + " to " + fixed(info.max, 2)) +
                         "; using its default " + fixed(info.fallback, 2));
  }
  apply_app_wide();
}

// Pushes all three values whichever setting changed; values_ must be filled before this runs.
void Settings::apply_app_wide() {
  engine_.screen().safe_margin = value(Setting::safe_area);
  auto& audio = engine_.system<engine::AudioSystem>();
  audio.set_group_volume(engine::SoundGroup::effects, value(Setting::effects_volume));
  audio.set_group_volume(engine::SoundGroup::music, value(Setting::music_volume));
}

// Non-finite input is ignored. Otherwise the value is normalised before the comparison, so 1.4 for
// the music volume becomes 1 and changes nothing if 1 is already stored.
void Settings::set(Setting s, float v) {
  const SettingInfo& info = setting_info(s);
  if (!std::isfinite(v)) return;
  v = normalised(info, v);
  float& cur = values_[static_cast<std::size_t>(s)];
  // An unchanged value is still written when the key is absent, so picking the default makes it an
  // explicit choice.
  if (cur == v && engine_.prefs().has_key(info.key)) return;
  cur = v;
  if (info.kind == SettingKind::toggle)
    engine_.prefs().set_int(info.key, v >= 0.5f ? 1 : 0);
  else
    engine_.prefs().set_float(info.key, v);
  ++version_;
  apply_app_wide();
}

// Deletes the keys instead of storing defaults, so the next load takes them from the table. Layout
// keys are not in the table and stay.
void Settings::reset_all() {
  for (const SettingInfo& info : kInfos) {
    values_[static_cast<std::size_t>(info.id)] = info.fallback;
    engine_.prefs().delete_key(info.key);
  }
  ++version_;
  apply_app_wide();
}

std::string Settings::layout_key(std::string_view aspect) { return std::string(kLayoutPrefix) + std::string(aspect); }

TouchLayout Settings::layout(std::string_view aspect) const {
  const std::string key = layout_key(aspect);
  const engine::Prefs& prefs = engine_.prefs();
  if (!prefs.has_key(key)) return {};
  int rejected = 0;
  TouchLayout l = TouchLayout::parse(prefs.get_string(key), &rejected);
  if (rejected > 0)
    engine::log::warning("Touch layout \"" + key + "\": " + std::to_string(rejected) +
                         " entries do not read and keep their default place");
  return l;
}

// No app-wide push is needed, as a layout affects neither margin nor volumes; the version tells
// followers to read it again.
void Settings::set_layout(std::string_view aspect, const TouchLayout& layout) {
  engine_.prefs().set_string(layout_key(aspect), layout.format());
  ++version_;
}

void Settings::reset_layout(std::string_view aspect) {
  engine_.prefs().delete_key(layout_key(aspect));
  ++version_;
}

std::string Settings::current_aspect() const { return aspect_name(engine_.screen().width(), engine_.screen().height()); }

// With no input system the touch switch decides.
bool Settings::aim_assist_now() const {
  const auto* input = engine_.find_system<engine::Input>();
  const bool mouse = input && input->pointer_captured();
  return on(mouse ? Setting::aim_assist_mouse : Setting::aim_assist_touch);
}

}  // namespace game
