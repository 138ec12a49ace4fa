/*
 * Builds the settings screen of a scene: a canvas with a dimming scrim and three pages under it,
 * for the settings, the list of controls and the touch layout editor. Data goes round in a loop on
 * the main page: a row's handler writes the setting to the engine's store and refreshes the panel,
 * and the refresh callbacks read the store back into the marks, sliders and value texts. The
 * handlers keep references to the panel and widgets made here, so they rely on those objects
 * staying alive with the scene. Pages are addressed by number, so the order in which they are
 * created must match the numbers passed to the panel.
 */
#include "content/settings/settings_page.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "content/settings/touch_controls.h"
#include "content/ui_parts.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/settings/settings.h"
#include "game/settings/settings_panel.h"
#include "game/settings/slider.h"
#include "game/settings/touch_layout.h"

namespace content {

namespace {

namespace ui = engine::ui;
namespace palette = ui_parts::palette;
using ui_parts::ButtonStyle;
using ui_parts::centred;
using ui_parts::kMargin;
using ui_parts::Place;

// The window fits the shortest canvas the game meets (a 2400 × 1080 screen is 644 units tall).
constexpr float kWindowW = 1120, kWindowH = 600;
// The step leaves 10 units between rows. With the first row at 84, the sixth starts at 84 + 5 * 62
// = 394 and ends at 446 of the window's 600, above the bottom buttons.
constexpr float kRowH = 52, kRowStep = 62;

using ui_parts::from_top_left;

// Shown in this order, one entry per text line.
constexpr ControlLine kKeys[] = {
    {"W A S D", "move"},          {"Shift (held)", "run"},     {"Mouse", "look"},
    {"Left button", "fire"},      {"Right button", "aim"},     {"Wheel, 1 2 3", "change weapon"},
    {"R", "reload"},              {"Space", "jump"},           {"C", "crouch"},
    {"Q / E", "lean left / right"}, {"F", "use, pick up"},     {"G", "grenade"},
    {"Tab", "bag"},               {"Escape", "pause, back"},
};
// An entry with an empty input continues the action of the entry above it; the blank still takes
// up a line in the inputs column, which keeps the two columns level.
constexpr ControlLine kTouch[] = {
    {"Left thumb, lower left", "move (push far to run)"},
    {"Right half of the screen", "look"},
    {"FIRE (held)", "fire; slide to turn"},
    {"AIM, RELOAD", "aim, reload"},
    {"JUMP, CROUCH", "jump, crouch"},
    {"Top row", "pause, bag, weapon, grenade,"},
    {"", "use, lean right, lean left"},
};

// Two decimals, so 1.5 gives "1.50". The buffer holds 15 characters and the terminator; snprintf
// cuts anything longer instead of overrunning it.
std::string number(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

engine::SceneObject& window(engine::SceneObject& parent, const char* name, const char* header) {
  // The panel colour is copied and made fully opaque, so the scrim and the scene do not show
  // through behind the text.
  engine::Color solid = palette::kPanel;
  solid.a = 1;
  ui::Image& w = ui_parts::panel(parent, name, solid, centred({0, 0}, {kWindowW, kWindowH}));
  engine::SceneObject& win = w.object();
  ui_parts::panel(win, "Rule", palette::kAccent, from_top_left(0, 0, {kWindowW, 4}), false);
  ui_parts::label(win, "Header", header, 32, from_top_left(kMargin, 18, {kWindowW - 2 * kMargin, 44}),
                  ui::TextAnchor::middle_left)
      .font_style = ui::FontStyle::bold;
  return win;
}

// Switch rows speak in the sliders' size, so the two columns read alike.
void same_caption_size(engine::SceneObject& win, const std::string& row) {
  // The row is looked up by name, so this must run after the row is built; a row or caption that
  // is not found is left as it is.
  if (engine::SceneObject* r = win.find_child(row))
    if (engine::SceneObject* c = r->find_child("Caption")) c->get_component<ui::Text>()->font_size = 20;
}

// A slider row: caption on the left, the track and the value on the right.
game::Slider& slider_row(engine::SceneObject& parent, const std::string& name, const std::string& caption, const Place& p,
                         ui::Text*& value_text) {
  ui::Image& row = ui_parts::panel(parent, name, palette::kPanelRaised, p);
  engine::SceneObject& r = row.object();
  ui_parts::label(r, "Caption", caption, 20, {{0, 0.5f}, {0, 0.5f}, {kMargin, 0}, {220, kRowH}}, ui::TextAnchor::middle_left);
  // Handed back through the reference so the caller can fill it on refresh; it stays empty until
  // then.
  value_text = &ui_parts::label(r, "Value", "", 20, {{1, 0.5f}, {1, 0.5f}, {-kMargin * 0.5f, 0}, {64, kRowH}},
                                ui::TextAnchor::middle_right, palette::kTextMuted);
  // What is left after the 220 caption, the 64 value and the margins. The track ends 72 units in
  // from the value's right edge, which leaves a gap of 8 beside the 64 wide value.
  const float track_w = p.size.x - 220 - 64 - 2.5f * kMargin;
  ui::Image& track = ui_parts::panel(r, "Track", palette::kBackdrop, {{1, 0.5f}, {1, 0.5f}, {-kMargin * 0.5f - 72, 0}, {track_w, 36}});
  // The bar the finger sees is thin; the whole row height around it takes the touch.
  ui::Image& bar = ui_parts::panel(track.object(), "Bar", palette::kTextMuted, centred({0, 0}, {track_w, 6}), false);
  ui::Image& fill = ui_parts::panel(bar.object(), "Fill", palette::kAccent, centred({0, 0}, {0, 6}), false);
  ui::Image& knob = ui_parts::panel(track.object(), "Knob", palette::kText, centred({0, 0}, {18, 34}), false);
  // The slider sits on the track, the part that takes the touch; bar, fill and knob let it
  // through. Range and step are not set here: each caller must set them.
  auto& s = track.object().add_component<game::Slider>();
  s.knob = knob.object().get_component<ui::RectTransform>();
  s.fill = fill.object().get_component<ui::RectTransform>();
  return s;
}

void build_main_page(engine::SceneObject& page, game::SettingsPanel& panel, engine::Engine* eng) {
  engine::SceneObject& win = window(page, "SettingsWindow", "SETTINGS");
  const float col_w = (kWindowW - 3 * kMargin) / 2;
  // Indexed below by the enum's value, so the table must keep the order of game::Setting.
  const auto& infos = game::setting_infos();
  // Left column: look and aim; right column: comfort, sound and map.
  const game::Setting left[] = {game::Setting::look_touch, game::Setting::look_mouse, game::Setting::invert_look,
                                game::Setting::aim_assist_touch, game::Setting::aim_assist_mouse};
  const game::Setting right[] = {game::Setting::camera_roll, game::Setting::recoil_kick, game::Setting::effects_volume,
                                 game::Setting::music_volume, game::Setting::minimap_north_up};
  auto place_row = [&](game::Setting id, int column, int row) {
    const game::SettingInfo& info = infos[static_cast<std::size_t>(id)];
    // Drops the key's first nine characters to name the row. A key shorter than that would make
    // substr throw, and two keys with the same remainder would give two rows one name, which the
    // lookup by name could not tell apart.
    const std::string name = "Setting_" + std::string(info.key.substr(9));
    const Place p = from_top_left(kMargin + static_cast<float>(column) * (col_w + kMargin), 84 + kRowStep * static_cast<float>(row),
                                  {col_w, kRowH});
    if (info.kind == game::SettingKind::toggle) {
      // The click only changes the store; the "X" is written by the refresh callback below, so the
      // mark follows the stored value also after DEFAULTS.
      ui::Text& mark = ui_parts::check_row(win, name, std::string(info.caption), p, [eng, id, &panel] {
        if (!eng) return;
        game::settings(*eng).toggle(id);
        panel.refresh();
      });
      same_caption_size(win, name);
      panel.on_refresh.push_back([eng, id, &mark] {
        if (eng) ui::set_text(&mark, game::settings(*eng).on(id) ? "X" : "");
      });
    } else {
      ui::Text* value = nullptr;
      game::Slider& s = slider_row(win, name, std::string(info.caption), p, value);
      s.min = info.min;
      s.max = info.max;
      s.step = info.step;
      s.on_change.push_back([eng, id, &panel](float v) {
        if (!eng) return;
        game::settings(*eng).set(id, v);
        panel.refresh();
      });
      // Captures the value text by copy, which works only because slider_row has already filled
      // the pointer.
      panel.on_refresh.push_back([eng, id, &s, value] {
        if (!eng) return;
        const float v = game::settings(*eng).value(id);
        s.set(v);
        // A setting whose range ends at 1 or below reads as a percentage, so 0.35 shows "35%"; one
        // that goes past 1 reads as a factor, so 1.25 shows "1.25×". Rounding keeps a float just
        // under a whole percent from showing one less.
        const bool percent = game::setting_info(id).max <= 1;
        ui::set_text(value, percent ? std::to_string(static_cast<int>(std::lround(v * 100))) + "%" : number(v) + "\u00d7");
      });
    }
  };
  // The bound must match the length of both arrays. A sixth entry on the left would land on the
  // safe area row, which already takes row 5 of that column.
  for (int i = 0; i < 5; ++i) {
    place_row(left[i], 0, i);
    place_row(right[i], 1, i);
  }
  // The screen's shape under the rest.
  place_row(game::Setting::safe_area, 0, 5);
  // Four buttons share the width left by five margins: one at each edge and three between.
  const float bw = (kWindowW - 5 * kMargin) / 4;
  auto bottom = [&](const char* name, const char* caption, int i, ButtonStyle style, std::function<void()> f) {
    ui_parts::button(win, name, caption, {{0, 0}, {0, 0}, {kMargin + static_cast<float>(i) * (bw + kMargin), kMargin}, {bw, 56}}, style,
                     std::move(f));
  };
  // The page numbers are positions in the panel's page list: 0 main, 1 controls, 2 editor.
  bottom("ControlsButton", "CONTROLS", 0, ButtonStyle::secondary, [&panel] { panel.show_page(1); });
  bottom("TouchLayoutButton", "TOUCH LAYOUT", 1, ButtonStyle::secondary, [&panel] { panel.show_page(2); });
  bottom("ResetSettings", "DEFAULTS", 2, ButtonStyle::secondary, [eng, &panel] {
    if (!eng) return;
    game::settings(*eng).reset_all();
    panel.refresh();
  });
  bottom("CloseSettings", "CLOSE", 3, ButtonStyle::primary, [&panel] { panel.close(); });
}

void build_controls_page(engine::SceneObject& page, game::SettingsPanel& panel) {
  engine::SceneObject& win = window(page, "ControlsWindow", "CONTROLS");
  const float col_w = (kWindowW - 3 * kMargin) / 2;
  // Inputs and actions are two separate labels with the same number of lines, so each action
  // stands beside its input as long as both use the same font size and start height.
  auto column = [&](const char* name, const char* title, const ControlLine* lines, int n, int col) {
    const float x = kMargin + static_cast<float>(col) * (col_w + kMargin);
    ui_parts::label(win, std::string(name) + "Title", title, 18, from_top_left(x, 78, {col_w, 24}), ui::TextAnchor::middle_left,
                    palette::kAccent)
        .font_style = ui::FontStyle::bold;
    std::string inputs, actions;
    for (int i = 0; i < n; ++i) {
      inputs += std::string(lines[i].input) + (i + 1 < n ? "\n" : "");
      actions += std::string(lines[i].action) + (i + 1 < n ? "\n" : "");
    }
    // The touch inputs are longer phrases than the key names, so their column is wider and the
    // actions get the rest.
    const float key_w = col == 0 ? 170 : 250;
    ui::Text& a = ui_parts::label(win, std::string(name) + "Inputs", inputs, 18, from_top_left(x, 110, {key_w, 390}),
                                  ui::TextAnchor::upper_left);
    a.font_style = ui::FontStyle::bold;
    // A wrapped line would push down all those below it and set them against the wrong actions;
    // the same holds for the actions label.
    a.wrap = false;
    ui::Text& b = ui_parts::label(win, std::string(name) + "Actions", actions, 18, from_top_left(x + key_w + 8, 110, {col_w - key_w - 8, 390}),
                                  ui::TextAnchor::upper_left, palette::kTextMuted);
    b.wrap = false;
  };
  int nk = 0, nt = 0;
  const ControlLine* k = keyboard_controls(nk);
  const ControlLine* t = touch_controls_list(nt);
  column("Keys", "KEYS AND MOUSE", k, nk, 0);
  column("Touch", "TOUCH", t, nt, 1);
  ui_parts::button(win, "ControlsBack", "BACK", {{1, 0}, {1, 0}, {-kMargin, kMargin}, {240, 56}}, ButtonStyle::primary,
                   [&panel] { panel.show_page(0); });
}

// Works in a fixed order: the tools first, then the faces with the editor component, and last the
// callbacks, which need the editor to exist.
game::TouchLayoutEditor& build_editor_page(engine::SceneObject& page, game::SettingsPanel& panel) {
  // The faces over the whole screen, as the played scene shows them, on a dim view.
  ui_parts::full_screen_image(page, "EditorBackdrop", {0.05f, 0.06f, 0.08f, 1});
  // The tools in the middle, where the default layout leaves the screen free.
  engine::Color solid = palette::kPanel;
  solid.a = 0.97f;
  constexpr float w = 560, h = 318;
  ui::Image& tools = ui_parts::panel(page, "EditorTools", solid, centred({0, 10}, {w, h}));
  engine::SceneObject& t = tools.object();
  ui_parts::panel(t, "Rule", palette::kAccent, from_top_left(0, 0, {w, 4}), false);
  ui::Text& status = ui_parts::label(t, "EditorStatus", "", 18, from_top_left(kMargin, 12, {w - 2 * kMargin, 46}),
                                     ui::TextAnchor::middle_left);
  ui::Text* size_value = nullptr;
  ui::Text* opacity_value = nullptr;
  game::Slider& size = slider_row(t, "ControlSize", "Size", from_top_left(kMargin, 64, {w - 2 * kMargin, kRowH}), size_value);
  size.min = game::kMinControlScale;
  size.max = game::kMaxControlScale;
  size.step = 0.05f;
  game::Slider& opacity = slider_row(t, "ControlOpacity", "Opacity", from_top_left(kMargin, 64 + kRowStep, {w - 2 * kMargin, kRowH}),
                                     opacity_value);
  opacity.min = game::kMinControlOpacity;
  opacity.max = game::kMaxControlOpacity;
  opacity.step = 0.05f;
  // Half the inner width. The snap row takes the left half; RESET and DONE split the right one,
  // each half / 2 - 6 wide, with 12 units between them.
  const float half = (w - 3 * kMargin) / 2;
  // Built with no click handler because the editor does not exist yet; toggle_snap is attached
  // further down.
  ui::Text& snap = ui_parts::check_row(t, "SnapToGrid", "Snap to grid", from_top_left(kMargin, 64 + 2 * kRowStep, {half, kRowH}), {});
  same_caption_size(t, "SnapToGrid");

  // Made after the tools, so the faces lie over them: a control dragged there stays in sight.
  engine::SceneObject& faces = page.create_child("EditorFaces");
  // Where the played scenes put the controls: inside the safe area.
  ui_parts::fill_parent(faces).safe_inset = true;
  auto& group = faces.add_component<ui::CanvasGroup>();
  auto& editor = page.add_component<game::TouchLayoutEditor>();
  editor.group = &group;
  editor.size_slider = &size;
  editor.opacity_slider = &opacity;
  editor.status = &status;
  editor.snap_mark = &snap;
  // Each handle's index must equal its control's position in editor.controls, so both are set in
  // the same pass and nothing else may be added to that list in between.
  int index = 0;
  for (const touch_controls::Face& f : touch_controls::faces()) {
    engine::SceneObject& face = touch_controls::build_face(faces, f);
    auto& handle = face.add_component<game::TouchControlHandle>();
    handle.editor = &editor;
    handle.index = index++;
    editor.controls.push_back({f.info, face.get_component<ui::RectTransform>()});
  }
  size.on_change.push_back([&editor](float v) { editor.set_scale(v); });
  opacity.on_change.push_back([&editor](float v) { editor.set_opacity(v); });
  if (auto* row = t.find_child("SnapToGrid"))
    row->get_component<ui::Button>()->on_click.push_back([&editor] { editor.toggle_snap(); });
  // Unlike the main page's callbacks, this one leaves the sliders where they are and only rewrites
  // their texts from the current values: a size of 0.85 reads "85%".
  panel.on_refresh.push_back([&editor, &size, &opacity, size_value, opacity_value] {
    ui::set_text(size_value, std::to_string(static_cast<int>(std::lround(size.value * 100))) + "%");
    ui::set_text(opacity_value, std::to_string(static_cast<int>(std::lround(opacity.value * 100))) + "%");
    (void)editor;
  });
  // Registered after the editor's own handlers. Without these two the percentages would not follow
  // the sliders.
  size.on_change.push_back([&panel](float) { panel.refresh(); });
  opacity.on_change.push_back([&panel](float) { panel.refresh(); });
  ui_parts::button(t, "ResetLayout", "RESET", {{1, 0}, {1, 0}, {-kMargin - half * 0.5f - 6, kMargin}, {half * 0.5f - 6, 52}},
                   ButtonStyle::secondary, [&editor, &panel] {
                     editor.reset();
                     panel.refresh();
                   });
  ui_parts::button(t, "LayoutDone", "DONE", {{1, 0}, {1, 0}, {-kMargin, kMargin}, {half * 0.5f - 6, 52}}, ButtonStyle::primary,
                   [&panel] { panel.show_page(0); });
  return editor;
}

}  // namespace

// Returns a pointer to a static table, which the caller must not free, and sets count to its
// length; a new entry in the table is counted by itself.
const ControlLine* keyboard_controls(int& count) {
  count = static_cast<int>(std::size(kKeys));
  return kKeys;
}

const ControlLine* touch_controls_list(int& count) {
  count = static_cast<int>(std::size(kTouch));
  return kTouch;
}

SettingsPage build_settings_page(engine::Scene& scene, int sort_order) {
  engine::SceneObject& canvas = ui_parts::canvas(scene, "SettingsCanvas", sort_order);
  ui::Image& scrim = ui_parts::full_screen_image(canvas, "SettingsPage", {0, 0, 0, 0.75f});
  engine::SceneObject& root = scrim.object();
  auto& group = root.add_component<ui::CanvasGroup>();
  // The page starts closed. All three are needed: with alpha alone at zero, the unseen full-screen
  // scrim could still catch the touches meant for the scene.
  group.alpha = 0;
  group.interactable = false;
  group.blocks_raycasts = false;
  auto& panel = root.add_component<game::SettingsPanel>();
  panel.panel = &group;

  engine::Engine* eng = &scene.engine();
  // Adds each page to the panel's list as it is created, so the order of the three calls below
  // decides the page numbers.
  auto page = [&](const char* name) -> engine::SceneObject& {
    engine::SceneObject& p = root.create_child(name);
    ui_parts::fill_parent(p);
    panel.pages.push_back(&p);
    return p;
  };
  engine::SceneObject& main = page("SettingsMainPage");
  engine::SceneObject& controls = page("SettingsControlsPage");
  engine::SceneObject& editor = page("SettingsEditorPage");
  build_main_page(main, panel, eng);
  build_controls_page(controls, panel);
  panel.editor = &build_editor_page(editor, panel);
  // Must stay the editor's position in the page list, the same 2 the TOUCH LAYOUT button opens.
  panel.editor_page = 2;
  // Leaves only the main page active, the one to be seen first.
  controls.set_active(false);
  editor.set_active(false);
  // Both pointers refer to components that belong to the scene's objects; the caller must not keep
  // them past the scene.
  return {&panel, panel.editor};
}

}  // namespace content
