#pragma once
// The player's settings: look speed for touch and for the mouse, inverted look, aim assist
// (apart for touch and mouse), camera roll and recoil kick (motion comfort), the effects and
// music volumes, a north-up minimap, the safe-area margin at the screen's sides, and the
// on-screen controls' layout for each screen shape.
//
// They live in the preference store under keys of their own, all starting "settings_" (none of
// the profile's keys does). Sliders are floats, switches the ints 0 and 1, and each layout a
// string (see TouchLayout). A key that is absent means the default. A stored value of the wrong
// type or out of range is logged and the default is used in its place; the stored value is
// left as it is until the player changes that setting.
//
// The Settings system is app-wide (it crosses scene changes): it reads the store once, writes
// each change through at once, applies the volumes to the audio system itself and counts its
// changes (version()), so the scene parts that follow a setting (SettingsApplier) know when to
// look again.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

enum class Setting {
  look_touch,        // multiple of the touch look speed
  look_mouse,        // multiple of the mouse look speed
  invert_look,       // pushing up looks down
  aim_assist_touch,  // aim assist while playing with the on-screen controls
  aim_assist_mouse,  // aim assist while playing with the mouse
  camera_roll,       // the view rolls with the gait
  recoil_kick,       // shots kick the view
  effects_volume,
  music_volume,
  minimap_north_up,  // the minimap keeps north up instead of turning with the player
  safe_area,         // the share of the screen's width kept clear at each side (camera cut-outs)
};
inline constexpr int kSettingCount = 11;

enum class SettingKind { toggle, slider };

struct SettingInfo {
  Setting id;
  std::string_view key;      // preference key
  std::string_view caption;  // what the settings page calls it
  SettingKind kind;
  float fallback;            // default (toggles: 0 or 1)
  float min = 0, max = 1;    // sliders: the range; [Limit: min < max]
  float step = 0.05f;        // sliders: the page's steps
};

const std::array<SettingInfo, kSettingCount>& setting_infos();
const SettingInfo& setting_info(Setting s);

// Where one on-screen control sits: its centre as a fraction of the screen (0..1, origin
// bottom-left) and its size as a multiple of its default size.
struct ControlPlace {
  engine::Vec2 centre{0.5f, 0.5f};
  float scale = 1;  // [Limit: kMinControlScale..kMaxControlScale]
  friend bool operator==(const ControlPlace&, const ControlPlace&) = default;
};
inline constexpr float kMinControlScale = 0.6f;
inline constexpr float kMaxControlScale = 1.8f;
inline constexpr float kMinControlOpacity = 0.15f;
inline constexpr float kMaxControlOpacity = 1.0f;

// The controls the player moved or resized, by control name, and the opacity of them all.
// Controls not listed keep the scene's default place. Stored as
//   "opacity=0.60;Fire=0.8800,0.2200,1.20;Jump=..."
// Names are letters, digits and '_'; an entry that does not read is skipped with a log line.
struct TouchLayout {
  static constexpr float kDefaultOpacity = 0.8f;
  float opacity = kDefaultOpacity;  // [Limit: kMinControlOpacity..kMaxControlOpacity]
  std::map<std::string, ControlPlace, std::less<>> places;

  std::string format() const;
  // Reads a stored layout; entries that do not read are skipped and counted in `rejected`.
  static TouchLayout parse(std::string_view text, int* rejected = nullptr);
  friend bool operator==(const TouchLayout&, const TouchLayout&) = default;
};

// The screen shape a layout belongs to: the nearest of "4x3", "3x2", "5x3", "16x9", "2x1",
// "20x9" and "21x9" (a tall screen counts as its sideways shape).
std::string aspect_name(int width, int height);

class Settings : public engine::System {
 public:
  explicit Settings(engine::Engine& engine);

  float value(Setting s) const { return values_[static_cast<std::size_t>(s)]; }
  bool on(Setting s) const { return value(s) >= 0.5f; }
  // Clamps to the setting's range (toggles: 0 or 1), stores it and applies it.
  void set(Setting s, float v);
  void toggle(Setting s) { set(s, on(s) ? 0.0f : 1.0f); }
  // Every setting back to its default (the layouts stay).
  void reset_all();

  // The layout of a screen shape (empty: every control at its default place).
  TouchLayout layout(std::string_view aspect) const;
  void set_layout(std::string_view aspect, const TouchLayout& layout);
  void reset_layout(std::string_view aspect);
  // The layout of the current screen's shape.
  std::string current_aspect() const;

  // Whether aim assist helps now: the mouse's switch while the mouse is held for look,
  // the touch switch otherwise.
  bool aim_assist_now() const;

  std::uint64_t version() const { return version_; }

  static std::string layout_key(std::string_view aspect);

 private:
  void load();
  void apply_app_wide();

  engine::Engine& engine_;
  std::array<float, kSettingCount> values_{};
  std::uint64_t version_ = 1;
};

inline Settings& settings(engine::Engine& e) { return e.system<Settings>(); }

}  // namespace game
