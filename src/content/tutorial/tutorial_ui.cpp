/*
 * Builds the tutorial's interface as a stack of canvases and hands the tutorialMenu pointers to
 * the parts it works with. From the bottom up they are the readouts 5, controls 6, inventory 20,
 * instruction panels 25, start panel 30, skip prompt 35, pause menu 38 and end panel 40. Buttons
 * call back into the tutorialMenu by reference, so it must outlive them. Keys and mouse are bound
 * to the same on-screen buttons by object name, so that binding comes last, once those buttons and
 * the pointers to their canvases exist.
 */
#include "content/tutorial/tutorial_ui.h"

#include <array>
#include <functional>
#include <string>

#include "content/catalogue/icons.h"
#include "content/crosshair_marks.h"
#include "content/hub/hub_art.h"
#include "content/hub/hub_ui.h"
#include "content/pause_menu.h"
#include "content/settings/touch_controls.h"
#include "content/ui_parts.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/presentation/control_keys.h"
#include "game/scenes/pause_menu.h"
#include "game/tutorial/tutorial_cursor.h"
#include "game/tutorial/tutorial_menu.h"
#include "kit/inventory_window.h"
#include "kit/joystick.h"
#include "kit/touch_look.h"

namespace content::tutorial_ui {

namespace {

namespace ui = engine::ui;
namespace palette = ui_parts::palette;
using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using hub::from_bottom_left;
using hub::from_top_left;
using hub::from_top_right;
using ui_parts::ButtonStyle;
using ui_parts::centred;
using ui_parts::kMargin;
using ui_parts::Place;

// Black at 150 of 255, about 59 percent: the shade behind the inventory, the instruction panels
// and the skip prompt.
const Color kShade = Color::from_bytes(0, 0, 0, 150);
const Color kObjective = Color::from_bytes(120, 220, 170);

// What each instruction panel says. The title and the objective are what the screen keeps up
// while the player practises; the body explains the controls.
struct Step {
  // Plain pointers that are not owned: they must point at text that lasts as long as the program,
  // as string literals do.
  const char* title;
  const char* objective;
  const char* body;
};
// The position in this array is the step number: entry k becomes TutorialStep[k], and its button
// calls confirm_tutorial(k). Entries 0 to 6 are the steps and 7 is the closing panel, so
// reordering them changes which step each text belongs to. The inventory objective is taken from
// tutorialMenu, so both use one string.
const std::array<Step, 8> kSteps{{
    {"MOVING", "Walk to the green marker.",
     "Put your left thumb on the stick in the lower left corner and push it the way you want to go; "
     "push it all the way to run. Keys: W A S D, Shift to run."},
    {"LOOKING", "Look at the target board.",
     "Drag your right thumb across the right half of the screen to look around (or move the mouse). "
     "The target stands somewhere to your right."},
    {"WEAPONS", "Take the pistol, then reload it.",
     "KNIFE takes the knife, WEAPON the gun from your weapon slots, RELOAD fills its magazine "
     "(keys 3, 1 and R). Out in the streets, reload before a fight, not in the middle of one."},
    {"AIM AND SHOOT", "Aim, then hit the target 5 times.",
     "AIM raises the pistol to your eye: shots go where the cross points. FIRE pulls the trigger "
     "(right and left mouse buttons). Only aimed hits count here."},
    {"PICKING UP", "Find the rifle and take it.",
     "Weapons and supplies lie about the town. Walk up to the rifle on the table and look at it: "
     "when USE appears, tap it (key F)."},
    {"STANCES", "Crouch, jump, lean left and lean right.",
     "CROUCH to keep low behind cover, JUMP over obstacles, LEAN to peek round a corner without "
     "stepping out; tap a lean again to stand straight. Keys: C, Space, Q and E."},
    {"INVENTORY", game::tutorialMenu::kInventoryObjective,
     "That training left you thirsty: your stamina is down. Food, water and medicine in your bag "
     "bring your vitals back up. Tab opens the bag."},
    {"TRAINING COMPLETE", "You are ready.",
     "You know the controls. In the hub, buy gear in the store, pick a mission on the world map, "
     "and keep yourself fed and watered out there."},
}};

// A label with this screen's usual choices: left-aligned, in the palette's text colour, and bold
// on request.
ui::Text& text(SceneObject& parent, std::string name, std::string s, int size, const Place& p,
               ui::TextAnchor align = ui::TextAnchor::middle_left, Color color = palette::kText, bool bold = false) {
  ui::Text& t = ui_parts::label(parent, std::move(name), std::move(s), size, p, align, color);
  if (bold) t.font_style = ui::FontStyle::bold;
  return t;
}

ui::CanvasGroup& group(SceneObject& obj, float alpha, bool on) { return ui_parts::canvas_group(obj, alpha, on); }

// --- the play screen ---

// The top-left corner holds the readouts, SKIP and the step's objective; the top-right row and
// the bottom corners are the controls'.
void build_hud(engine::Scene& scene, game::tutorialMenu& tm) {
  SceneObject& hud = ui_parts::canvas(scene, "TutorialHUD", 5);
  // The readouts end 236 units from the left, and SKIP starts at 248, which leaves 12 between
  // them.
  const ui_parts::VitalsReadout vitals = ui_parts::vitals_readout(hud, from_top_left(16, 16, {220, 100}));
  tm.HealthText = vitals.health;
  tm.HealthBar = vitals.health_bar;
  tm.StaminaText = vitals.stamina;
  tm.StaminaBar = vitals.stamina_bar;
  tm.HungerText = vitals.hunger;
  tm.HungerBar = vitals.hunger_bar;

  // Opens the prompt rather than leaving at once; build_panels() has a second skip button that
  // does the same.
  ui::Button& skip = ui_parts::button(hud, "SkipButton", "SKIP", from_top_left(248, 16, {110, 44}), ButtonStyle::secondary,
                                      [&tm] { tm.open_skip_prompt(); });
  // A button may have no caption to find, hence the test before the size is changed.
  if (ui::Text* c = hub::caption_of(skip.object())) c->font_size = 18;
  tm.skipBtnGame = &skip.object();

  // The step's title and objective, and under them the hint, over a shade so they read against
  // the sky.
  constexpr float band_w = 460;
  // The band starts at 128, 12 units below the readouts. Inside its height of 136 the title takes
  // 8 to 36, the objective 38 to 108 and the hint 110 to 130, so a taller objective would need the
  // hint and the band changed too.
  ui::Image& band = ui_parts::panel(hud, "ObjectiveBand", Color::from_bytes(10, 12, 14, 160), from_top_left(16, 128, {band_w, 136}), false);
  tm.MissiontitleText = &text(band.object(), "MissiontitleText", "BASIC TRAINING", 22, from_top_left(12, 8, {band_w - 24, 28}),
                              ui::TextAnchor::middle_left, palette::kText, true);
  tm.ObjectiveText = &text(band.object(), "ObjectiveText", "", 18, from_top_left(12, 38, {band_w - 24, 70}),
                           ui::TextAnchor::upper_left, kObjective);
  ui::Text& repeat = text(band.object(), "TutorialRepeatText", "Do what the objective says to go on.", 16,
                          from_top_left(12, 110, {band_w - 24, 20}), ui::TextAnchor::middle_left, palette::kTextMuted);
  // The hint is kept as an object, not a text, since its wording is fixed and it is switched on
  // and off whole. It starts off.
  tm.TutorialRepeatText = &repeat.object();
  repeat.object().set_active(false);

  // A plain cross in the middle of the view, where shots and the look ray go.
  ui_parts::panel(hud, "CrosshairH", Color::from_bytes(255, 255, 255, 200), centred({0, 0}, {18, 2}), false);
  ui_parts::panel(hud, "CrosshairV", Color::from_bytes(255, 255, 255, 200), centred({0, 0}, {2, 18}), false);
  // Aimed hits on the target mark it as hits on a zombie do, the last one as a kill.
  build_hit_marker(hud);
}

// --- the on-screen controls ---

// The round controls of a played scene, each bound to its handler. Every one but PAUSE waits,
// hidden, for its step.
touch_controls::PlayedControls build_controls(engine::Scene& scene, game::tutorialMenu& tm, game::PauseMenu& pause) {
  using touch_controls::ControlUse;
  // Each row gives the face, the object's name and what a tap does. The object names are used
  // again below and in build_desktop(), so a rename has to be made in each place. Fire has no
  // press, so it gets no Button and is wired by hand further down.
  const ControlUse uses[] = {
      {"Fire", "FireButton", nullptr},
      {"Aim", "AimButton", [&tm] { tm.Aim_weapon(); }},
      {"Reload", "ReloadButton", [&tm] { tm.reload_gun(); }},
      {"Jump", "JumpButton", [&tm] { tm.jump_player(); }},
      {"Crouch", "CrouchButton", [&tm] { tm.crouch_player(); }},
      {"Pause", "PauseButton", [&pause] { pause.open(); }},
      {"Bag", "InventoryButton", [&tm] { tm.open_Inventory(); }},
      {"Weapon", "WeaponButton", [&tm] { tm.change_to_gune(); }},
      // No grenades here: the knife takes the grenade's place.
      {"Grenade", "KnifeButton", [&tm] { tm.change_to_knife(); }, "KNIFE", engine::textures::Icon::knife},
      {"Use", "UseButton", [&tm] { tm.use_item(); }},
      {"LeanRight", "LeanRightButton", [&tm] { tm.leanRight_player(); }},
      {"LeanLeft", "LeanLeftButton", [&tm] { tm.leanLeft_player(); }},
  };
  // One above the readouts' canvas at 5, so the controls lie over the readouts where they meet.
  touch_controls::PlayedControls c = touch_controls::build_played_controls(scene, 6, uses);
  tm.MobileInputCanvas = c.canvas;
  tm.TouchLook = c.look;
  tm.Joystick = c.stick;
  // Looks up a control's Button by object name and follows the pointer straight away. It is
  // therefore only for names listed in `uses` whose face exists in the table; FireButton, which
  // has no Button, is fetched as an object instead.
  auto button = [&](const char* name) { return c.control(name)->get_component<ui::Button>(); };
  tm.Aim = button("AimButton");
  tm.Reload = button("ReloadButton");
  tm.ChangeWeapon = button("WeaponButton");
  tm.Knife = button("KnifeButton");
  tm.Jump = button("JumpButton");
  tm.Crouch = button("CrouchButton");
  // Stored as the object, unlike its neighbours, which are stored as Button components.
  tm.UseButton = c.control("UseButton");
  tm.leanLeft = button("LeanLeftButton");
  tm.leanRight = button("LeanRightButton");
  tm.InventoryButton = button("InventoryButton");

  // Fire answers the finger's landing, as a trigger does: one shot per press; the finger held
  // on it turns the view as the look field would, so a thumb can fire and aim at once.
  SceneObject& fire = *c.control("FireButton");
  auto& trigger = fire.add_component<ui::EventTrigger>();
  // Bound to the landing of the finger, not its release, and to nothing that repeats, so holding
  // it down fires no second shot.
  trigger.down.push_back([&tm](const ui::PointerEvent&) { tm.Fire_weapon(); });
  // The pointer is copied into the handler, because `c` is a local of this function while the
  // handler stays with the button.
  kit::TouchLook* look = c.touch_look;
  auto turn = [look](const ui::PointerEvent& e) { look->add_movement(e.delta); };
  // The event that starts a drag carries movement too. Feeding both events to the look keeps that
  // first bit, so the view does not lag behind the thumb.
  trigger.begin_drag.push_back(turn);
  trigger.drag.push_back(turn);
  // FIRE is hidden below and its trigger is off as well, so making the object visible is not
  // enough: the trigger has to be enabled before it fires.
  trigger.set_enabled(false);
  tm.Fire = &fire;

  // The map holds just the faces from `uses`. The look field and the stick's area are not in it
  // and are switched off separately below.
  for (const auto& [name, obj] : c.controls)
    if (name != "PauseButton") obj->set_active(false);
  c.look->set_active(false);
  c.stick->set_active(false);

  // A child of the canvas, not of the "Controls" layer, so the player's layout opacity does not
  // fade it. It sits 70 units below the middle, clear of the cross.
  ui::Image& caption = ui_parts::panel(*c.canvas, "UseItemText", Color::from_bytes(10, 12, 14, 170), centred({0, -70}, {430, 36}), false);
  text(caption.object(), "Text", "AR15 rifle: tap USE (or F) to take it", 18, centred({0, 0}, {420, 30}), ui::TextAnchor::middle_center);
  caption.object().set_active(false);
  // Starts hidden; the tutorialMenu keeps the whole caption, panel and text together, as one
  // object.
  tm.useitemtext = &caption.object();
  return c;
}

// --- the inventory window ---

void build_inventory(engine::Scene& scene, game::tutorialMenu& tm) {
  SceneObject& canvas = ui_parts::canvas(scene, "CanvasInventory", 20);
  // Full alpha but switched off, whereas the end panel's group starts at alpha 0.
  group(canvas, 1, false);
  // The window component shares the canvas's object and is given that same Canvas to work on. The
  // tutorialMenu gets both the component and the object.
  auto& window = canvas.add_component<kit::InventoryWindow>();
  window.canvas = canvas.get_component<ui::Canvas>();
  tm.imanger = &window;
  tm.CanvasInventory = &canvas;

  ui_parts::full_screen_image(canvas, "Shade", kShade);
  constexpr float w = 760, h = 480;
  ui::Image& panel = ui_parts::panel(canvas, "InventoryPanel", palette::kPanel, centred({0, 0}, {w, h}));
  SceneObject& p = panel.object();
  ui_parts::panel(p, "Rule", palette::kAccent, from_top_left(0, 0, {w, 4}), false);
  text(p, "Heading", "INVENTORY", 30, from_top_left(kMargin, 18, {300, 40}), ui::TextAnchor::middle_left, palette::kText, true);
  ui_parts::button(p, "CloseInventory", "CLOSE", from_top_right(kMargin, 18, {140, 48}), ButtonStyle::secondary,
                   [&tm] { tm.close_Inventory(); });

  // A raised area of 440 by 372 on the left; the item box and the actions are its children, so
  // their places count from its upper left corner.
  ui::Image& grid = ui_parts::panel(p, "Grid", palette::kPanelRaised, from_top_left(kMargin, 84, {440, 372}), false);
  SceneObject& g = grid.object();
  // One item to use: an energy drink in the first cell. Holding it down brings up the actions.
  SceneObject& box = g.create_child("ItemBox");
  ui_parts::place(box, from_top_left(16, 16, {96, 96}));
  box.add_component<ui::Image>().color = palette::kPanel;
  SceneObject& icon = box.create_child("Icon");
  ui_parts::fill_parent(icon, 8);
  auto& icon_image = icon.add_component<ui::Image>();
  icon_image.sprite = item_icon("Energy Drink");
  icon_image.preserve_aspect = true;
  // The icon takes no touches, so a press on it goes to the box, whose trigger opens the actions.
  icon_image.raycast_target = false;
  text(box, "Name", "Energy Drink", 14, {{0.5f, 0}, {0.5f, 1}, {0, -2}, {110, 20}}, ui::TextAnchor::middle_center,
       palette::kTextMuted);
  // Both captures refer to objects of the scene and not to locals, so they remain good after this
  // function returns. The box passes its own address, which tells the handler where the actions
  // belong.
  box.add_component<ui::EventTrigger>().down.push_back([&tm, &box](const ui::PointerEvent&) { tm.show_interact_ui(&box); });

  // The actions sit beside the box: the panel is a point that moves onto the pressed box, and
  // its card hangs to the right of that point.
  SceneObject& actions = g.create_child("InteractionPanel");
  // The point starts on the box's centre: 16 + 96 / 2 = 64 on both axes.
  ui_parts::place(actions, from_top_left(64, 64, {1, 1}));
  // The card's left edge is pinned 60 units right of the point. The box reaches 48 from its
  // centre, so 12 units stay between them, and with a width of 200 the card ends near 324, inside
  // the grid's 440.
  ui::Image& card = ui_parts::panel(actions, "Card", Color::from_bytes(16, 18, 22), {{0.5f, 0.5f}, {0, 0.5f}, {60, 0}, {200, 150}});
  SceneObject& c = card.object();
  ui_parts::panel(c, "Rule", palette::kAccent, from_top_left(0, 0, {200, 3}), false);
  text(c, "Title", "Energy Drink", 18, from_top_left(12, 10, {176, 26}), ui::TextAnchor::middle_left, palette::kText, true);
  // USE takes 42 to 86 and DROP 94 to 138 of the card's 150 units, 8 apart.
  ui_parts::button(c, "UseItem", "USE", from_top_left(12, 42, {176, 44}), ButtonStyle::primary, [&tm] { tm.use_button(); });
  ui_parts::button(c, "DropItem", "DROP", from_top_left(12, 94, {176, 44}), ButtonStyle::secondary, [&tm] { tm.drop_button(); });
  tm.InteractionPanel = &actions;

  // Starts empty. It stands at the right of the window, level with the top of the grid.
  tm.playerStatstxt = &text(p, "PlayerStatsText", "", 18, from_top_right(kMargin, 84, {240, 300}), ui::TextAnchor::upper_left);
}

// --- the instruction panels ---

SceneObject& instruction_panel(SceneObject& parent, int k, game::tutorialMenu& tm) {
  constexpr float w = 760, h = 380;
  // `k` must be 0 to 7, as the array is indexed without a check.
  const Step& s = kSteps[static_cast<std::size_t>(k)];
  // The panel is a shade over the frozen yard; the texts lie on its card. Children in this order:
  // the card, the step count, the title (third) and the objective (fourth), then the rest.
  ui::Image& shade = ui_parts::full_screen_image(parent, "TutorialStep" + std::to_string(k), kShade);
  SceneObject& panel = shade.object();
  ui::Image& card = ui_parts::panel(panel, "Card", palette::kPanel, centred({0, 0}, {w, h}), false);
  // The rule is a child of the card, not of the panel, so it does not shift the order of children
  // described above.
  ui_parts::panel(card.object(), "Rule", palette::kAccent, from_top_left(0, 0, {w, 4}), false);
  // The texts are children of the shade, which fills the screen, so they are placed from the
  // screen's centre. These two values are the card's left text edge and its top: -380 + kMargin
  // and 190.
  const float x0 = -w / 2 + kMargin, top = h / 2;
  // Turns a distance down from the card's top into an offset from the centre. The title's y of 48
  // becomes 190 - 48 = 142 above the centre, and the pivot {0, 1} makes that the text's upper left
  // corner.
  auto at = [&](float y, Vec2 size) { return Place{{0.5f, 0.5f}, {0, 1}, {x0, top - y}, size}; };
  // Steps count from 0 in the code and from 1 on the screen: k = 0 reads "STEP 1 OF 7", k = 6
  // reads "STEP 7 OF 7", and the closing panel reads "TRAINING".
  const std::string count = k < 7 ? "STEP " + std::to_string(k + 1) + " OF 7" : "TRAINING";
  text(panel, "StepCount", count, 16, at(22, {w - 2 * kMargin, 22}), ui::TextAnchor::middle_left, palette::kTextMuted, true);
  text(panel, "Title", s.title, 36, at(48, {w - 2 * kMargin, 46}), ui::TextAnchor::middle_left, palette::kText, true);
  text(panel, "Objective", s.objective, 20, at(104, {w - 2 * kMargin, 56}), ui::TextAnchor::upper_left, kObjective);
  text(panel, "Body", s.body, 19, at(170, {w - 2 * kMargin, 110}), ui::TextAnchor::upper_left, palette::kTextMuted);
  // The pivot is the lower right corner, so the button's right and bottom edges lie kMargin inside
  // the card's.
  const Place confirm{{0.5f, 0.5f}, {1, 0}, {w / 2 - kMargin, -h / 2 + kMargin}, {240, 60}};
  // Panels 0 to 6 confirm their own step and the last one ends the tutorial. The names built here,
  // ConfirmStep0 to ConfirmStep6 and FinishTutorialButton, are what build_desktop() looks for when
  // it binds Enter.
  if (k < 7)
    ui_parts::button(panel, "ConfirmStep" + std::to_string(k), "GOT IT", confirm, ButtonStyle::primary,
                     [&tm, k] { tm.confirm_tutorial(k); });
  else
    ui_parts::button(panel, "FinishTutorialButton", "FINISH", confirm, ButtonStyle::primary, [&tm] { tm.finish_tutorial(); });
  // Each panel starts hidden, so no step shows until its object is switched on.
  panel.set_active(false);
  return panel;
}

void build_panels(engine::Scene& scene, game::tutorialMenu& tm) {
  SceneObject& canvas = ui_parts::canvas(scene, "TutorialPanels", 25);
  // Added in step order, so the index in TutorialStep equals the step number. build_desktop() also
  // takes the first entry to reach this canvas, so the list must not be empty by then.
  for (int k = 0; k < 8; ++k) tm.TutorialStep.push_back(&instruction_panel(canvas, k, tm));
  // Over the panels, at the corner where SKIP stands during practice.
  ui::Button& skip = ui_parts::button(canvas, "SkipTutorialButton", "SKIP TUTORIAL", from_top_right(12, 12, {200, 44}),
                                      ButtonStyle::secondary, [&tm] { tm.open_skip_prompt(); });
  if (ui::Text* c = hub::caption_of(skip.object())) c->font_size = 18;
  // The button is a sibling of the panels, not a child, so a single one serves them all and has to
  // be shown and hidden apart from them.
  skip.object().set_active(false);
  tm.skipBtnTutorial = &skip.object();
}

// --- the start panel, the skip prompt, the end panel ---

void build_start_panel(engine::Scene& scene, game::tutorialMenu& tm) {
  SceneObject& canvas = ui_parts::canvas(scene, "MissionStartMenu", 30);
  // Invisible at alpha 0 but switched on, the reverse of the inventory's group.
  group(canvas, 0, true);
  tm.MissionStartMenu = &canvas;
  // Raised by 120 with a height of 160, the card covers 40 to 200 units above the middle and
  // leaves the middle of the view open.
  ui::Image& card = ui_parts::panel(canvas, "Card", palette::kPanel, centred({0, 120}, {640, 160}), false);
  ui_parts::panel(card.object(), "Rule", palette::kAccent, from_top_left(0, 0, {640, 4}), false);
  text(card.object(), "Heading", "BASIC TRAINING", 36, centred({0, 30}, {580, 46}), ui::TextAnchor::middle_center, palette::kText, true);
  text(card.object(), "Hint", "Learn to move, fight and look after yourself before the streets do it for you.", 18,
       centred({0, -28}, {600, 50}), ui::TextAnchor::middle_center, palette::kTextMuted);
}

void build_skip_prompt(engine::Scene& scene, game::tutorialMenu& tm) {
  // At 35 the prompt covers the instruction panels and the start panel, so it can be opened from
  // practice or from an open instruction.
  SceneObject& canvas = ui_parts::canvas(scene, "SkipTutorialPromptCanvas", 35);
  ui::Image& shade = ui_parts::full_screen_image(canvas, "SkipTutorialPrompt", kShade);
  SceneObject& prompt = shade.object();
  constexpr float w = 560, h = 250;
  ui::Image& window = ui_parts::panel(prompt, "Window", palette::kPanel, centred({0, 0}, {w, h}));
  SceneObject& win = window.object();
  ui_parts::panel(win, "Rule", palette::kAccent, from_top_left(0, 0, {w, 4}), false);
  text(win, "Question", "SKIP THE TUTORIAL?", 30, from_top_left(kMargin, kMargin, {w - 2 * kMargin, 40}), ui::TextAnchor::middle_left,
       palette::kText, true);
  text(win, "Details", "You can take it again any time from the hub.", 19, from_top_left(kMargin, 80, {w - 2 * kMargin, 50}),
       ui::TextAnchor::upper_left, palette::kTextMuted);
  // The same sum as for any pair of buttons side by side: two widths and three margins make 560.
  const float bw = (w - 3 * kMargin) / 2;
  ui_parts::button(win, "SkipYes", "YES, SKIP", {{0, 0}, {0, 0}, {kMargin, kMargin}, {bw, 56}}, ButtonStyle::primary,
                   [&tm] { tm.yes_skip(); });
  ui_parts::button(win, "SkipNo", "NO", {{1, 0}, {1, 0}, {-kMargin, kMargin}, {bw, 56}}, ButtonStyle::secondary,
                   [&tm] { tm.no_skip(); });
  // Only the prompt is switched off; its canvas stays active, so switching this one object back on
  // is enough to show it.
  prompt.set_active(false);
  tm.SkipTutorialPrompt = &prompt;
}

void build_end_panel(engine::Scene& scene, game::tutorialMenu& tm) {
  SceneObject& end = ui_parts::canvas(scene, "GameOverMenu", 40);
  // Starts at alpha 0 and switched off. The canvas has the highest order of those built here, so
  // once shown it lies over the last instruction panel and the pause menu.
  group(end, 0, false);
  tm.GameOverMenu = &end;
  ui_parts::full_screen_image(end, "Shade", Color::from_bytes(0, 0, 0, 170));
  constexpr float w = 820, h = 500;
  // Opaque: the last instruction panel stays up beneath it.
  Color solid = palette::kPanel;
  solid.a = 1;
  ui::Image& panel = ui_parts::panel(end, "Panel", solid, centred({0, 0}, {w, h}));
  SceneObject& p = panel.object();
  ui_parts::panel(p, "Rule", palette::kAccent, from_top_left(0, 0, {w, 4}), false);
  text(p, "TrainingCompleteText", "TRAINING COMPLETE", 40, {{0.5f, 1}, {0.5f, 1}, {0, -26}, {700, 50}},
                           ui::TextAnchor::middle_center, Color::from_bytes(120, 210, 120), true);
  text(p, "Subtitle", "Your record, as you head out", 19, {{0.5f, 1}, {0.5f, 1}, {0, -76}, {700, 28}}, ui::TextAnchor::middle_center,
       palette::kTextMuted);
  // Starts empty and ends 368 units from the panel's left, short of the rank column that begins at
  // 470.
  tm.GameOverStatsText = &text(p, "GameOverStatsText", "", 18, from_top_left(48, 130, {320, 250}), ui::TextAnchor::upper_left);

  // Anchored to the upper right corner with its pivot in the middle of its top edge: centred 200
  // units in, 300 wide, it covers 470 to 770 of the panel's 820.
  SceneObject& rank = hub::container(p, "Rank", {{1, 1}, {0.5f, 1}, {-200, -120}, {300, 260}});
  SceneObject& icon = rank.create_child("RankIcon");
  ui_parts::place(icon, {{0.5f, 1}, {0.5f, 1}, {0, 0}, {110, 110}});
  tm.RankIcon = &icon.add_component<ui::RawImage>();
  // The badge pictures are handed over together with the RawImage that shows one of them; no
  // picture is set here.
  tm.rank_icons = hub::rank_badges();
  tm.RankingText = &text(rank, "RankingText", "", 22, {{0.5f, 1}, {0.5f, 1}, {0, -124}, {300, 30}}, ui::TextAnchor::middle_center,
                         palette::kText, true);
  // The bar's fill is sized in bar units (96 when full); the bar is drawn twice that size.
  SceneObject& expbar = hub::container(rank, "ExpBar", {{0.5f, 1}, {0.5f, 0.5f}, {0, -176}, {96, 15.38f}});
  // The pivot is the centre, so doubling grows the bar equally on each side of its point 176 down.
  // Drawn, it is 192 by about 31 and covers roughly 161 to 191, between the rank's name, which
  // ends at 154, and the EXP text, which starts at 212.
  expbar.transform().set_local_scale({2, 2, 1});
  ui::Image& track = ui_parts::panel(expbar, "Track", Color::from_bytes(0, 0, 0, 160), {{0, 0.5f}, {0, 0.5f}, {0, 0}, {96, 15.38f}}, false);
  // Starts with no width and is pinned by its left edge, so it grows to the right. Half full is 48
  // units wide here and 96 as drawn, because the scale of the parent applies to it.
  tm.expbarFront = ui_parts::panel(track.object(), "expbarFront", Color::from_bytes(70, 150, 220), {{0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 15.38f}}, false)
                       .object()
                       .get_component<ui::RectTransform>();
  tm.EXPText = &text(rank, "EXPText", "", 18, {{0.5f, 1}, {0.5f, 1}, {0, -212}, {300, 26}}, ui::TextAnchor::middle_center,
                     palette::kTextMuted);

  ui_parts::button(p, "ContinueButton", "CONTINUE", {{0.5f, 0}, {0.5f, 0}, {0, 30}, {300, 60}}, ButtonStyle::primary,
                   [&tm] { tm.go_to_store_menu(); });
}

// The desktop's keys and mouse press the same controls (see ControlKeys), so each step's gates
// hold for them too; the mouse is held captured while the player practises.
void build_desktop(engine::Scene& scene, game::tutorialMenu& tm) {
  using engine::Key;
  SceneObject& obj = scene.create_object("DesktopControls");
  auto& keys = obj.add_component<game::ControlKeys>();
  // Read from pointers that the earlier builders stored in `tm`, so the controls, inventory,
  // instruction panels and end panel must all be built by now. The parent of the first instruction
  // panel is the canvas that holds them all.
  const SceneObject* roots[] = {tm.MobileInputCanvas, tm.CanvasInventory, tm.TutorialStep.front()->parent(), tm.GameOverMenu};
  // Turns names into objects in the order given. For each name the roots are searched in turn and
  // the first match wins; a name found nowhere is left out, so the result can be shorter than the
  // list. The controls and panels are already inactive at this point, so this depends on
  // find_descendant() returning inactive objects too.
  auto find = [&](std::initializer_list<const char*> names) {
    std::vector<SceneObject*> v;
    for (const char* n : names)
      for (const SceneObject* root : roots)
        if (SceneObject* o = root->find_descendant(n)) {
          v.push_back(o);
          // Stops at the first root that has the name, so one name never adds two objects.
          break;
        }
    return v;
  };
  // A key can have several targets: Tab has the button that opens the bag and the one that closes
  // it, and Enter has the seven confirm buttons, FINISH and CONTINUE. Escape is bound only to
  // closing the bag, and PAUSE has no entry. Keys that mirror a step's control name that control's
  // button, so a new control needs an entry here to work from the keyboard.
  keys.bindings = {
      {Key::mouse0, find({"FireButton"})},
      {Key::mouse1, find({"AimButton"})},
      {Key::r, find({"ReloadButton"})},
      // As in the mission: 1 and 2 the weapon slots (here the pistol), 3 the knife.
      {Key::d1, find({"WeaponButton"})},
      {Key::d2, find({"WeaponButton"})},
      {Key::d3, find({"KnifeButton"})},
      {Key::space, find({"JumpButton"})},
      {Key::c, find({"CrouchButton"})},
      {Key::q, find({"LeanLeftButton"})},
      {Key::e, find({"LeanRightButton"})},
      {Key::f, find({"UseButton"})},
      {Key::tab, find({"InventoryButton", "CloseInventory"})},
      {Key::escape, find({"CloseInventory"})},
      {Key::enter, find({"ConfirmStep0", "ConfirmStep1", "ConfirmStep2", "ConfirmStep3", "ConfirmStep4", "ConfirmStep5",
                         "ConfirmStep6", "FinishTutorialButton", "ContinueButton"})},
  };
  // The wheel chooses between the two hands directly: up is always the gun and down always the
  // knife, however many notches are turned.
  keys.wheel_up = find({"WeaponButton"});
  keys.wheel_down = find({"KnifeButton"});
  auto& cursor = obj.add_component<game::TutorialCursor>();
  cursor.tutorial = &tm;
  // Copied now, so build_skip_prompt() must have run first; otherwise the cursor would keep a null
  // prompt.
  cursor.skip_prompt = tm.SkipTutorialPrompt;
}

}  // namespace

// The order matters in two places: the pause menu comes before the controls, whose PAUSE button
// holds a reference to it, and build_desktop() comes after the builders whose pointers it reads.
// Canvases stack by their sort order, not by the order of these calls.
void build(engine::Scene& scene, game::tutorialMenu& tm) {
  build_hud(scene, tm);
  // Leaving from the pause menu is skipping: the tutorial ends only through its end panel.
  game::PauseMenu& pause = build_pause_menu(scene, 38, "SKIP TUTORIAL");
  // The same call that FINISH makes on the last instruction panel, so both ways out lead through
  // one path.
  pause.on_leave.push_back([&tm] { tm.finish_tutorial(); });
  // The returned set of controls is not needed here: build_controls() has already stored the parts
  // the tutorial uses in `tm`.
  build_controls(scene, tm, pause);
  build_inventory(scene, tm);
  build_panels(scene, tm);
  build_start_panel(scene, tm);
  build_skip_prompt(scene, tm);
  build_end_panel(scene, tm);
  build_desktop(scene, tm);
}

}  // namespace content::tutorial_ui
