/*
 * Runs the title screen as flags polled by step(). A button handler raises a flag and starts a
 * cover; step() waits until that cover hides the screen, then acts once and clears the flag.
 * Window input switches at once in the handlers, while the alpha follows over later frames.
 * Display and sound choices go through sresolution, which applies and stores them; this code keeps
 * only what is shown.
 */
#include "game/scenes/title_screen.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/common/approach.h"
#include "game/profile/pref_keys.h"
#include "game/scenes/fade_contract.h"
#include "game/scenes/loading_screen_bar_system.h"
#include "game/scenes/scene_ids.h"
#include "game/scenes/set_resolution.h"
#include "game/scenes/stored_int.h"

namespace game {

namespace {
constexpr const char* kMark = "X";

// Takes effect immediately, so a closing window stops taking clicks while it is still fading out.
void set_panel(engine::ui::CanvasGroup* panel, bool usable) {
  if (!panel) return;
  panel->interactable = usable;
  panel->blocks_raycasts = usable;
}

void fade_panel(engine::ui::CanvasGroup* panel, bool shown, float t) {
  if (panel) panel->alpha = approach(panel->alpha, shown ? 1.0f : 0.0f, t);
}
}  // namespace

// A stored value outside the known ones is shown as read: resolution 7 marks no option, and sound
// 7 counts as on because only 0 shows the mark.
void TitleScreen::start() {
  // Only shown here; SetResolution writes the defaults when the keys are absent.
  engine::Prefs& prefs = engine()->prefs();
  get_resolution = stored_int(prefs, kWhichResolution.name).value_or(kWhichResolution.int_default);
  mark_resolution(get_resolution);
  get_mute = stored_int(prefs, kIsMuted.name).value_or(kIsMuted.int_default);
  if (muteText) muteText->text = get_mute == 0 ? kMark : "";

  check_overlay(fadeIn, OverlayAnimator::first_child, "TitleScreen", "fadeIn");
  check_overlay(fadeInTutorial, OverlayAnimator::first_child, "TitleScreen", "fadeInTutorial");
  if (!sresolution) engine::log::error("TitleScreen: sresolution is not set; display choices are shown but not applied");
}

void TitleScreen::step() {
  // Runs before the fades, so a prompt opened here starts to appear in the same frame. Clearing
  // the flag keeps a finished cover from triggering this again.
  if (go_to_menu && is_covered(fadeIn, OverlayAnimator::first_child)) {
    check_if_tutorial_firsttime();
    go_to_menu = false;
  }

  // At 60 frames a second t is 3 / 60 = 0.05 per frame.
  const float t = engine()->time().delta() * kPanelRate;
  fade_panel(OptionsMenu, options_menu_open, t);
  fade_panel(TutorialWindowMenu, show_TutorialWindowMenu, t);

  if (go_to_tutorialyesno && is_covered(fadeInTutorial, OverlayAnimator::first_child)) {
    leave_through_loading_screen(LoadingScreen, *engine(), is_yes ? kTutorialScene : kHubScene);
    go_to_tutorialyesno = false;
  }
}

void TitleScreen::go_to_game() {
  go_to_menu = true;
  show_overlay(fadeIn);
}

void TitleScreen::open_options_menu() {
  options_menu_open = true;
  set_panel(OptionsMenu, true);
}

void TitleScreen::close_options_menu() {
  options_menu_open = false;
  set_panel(OptionsMenu, false);
}

void TitleScreen::set_resolu(int option) {
  mark_resolution(option);
  if (sresolution) sresolution->set_resolution(option);
}

// Any non-zero state turns to 0 and shows the mark; 0 turns to 1 and clears it.
void TitleScreen::set_mute() {
  const int old = get_mute;
  get_mute = old == 0 ? 1 : 0;
  if (muteText) muteText->text = old != 0 ? kMark : "";
  if (sresolution) sresolution->set_ismute(get_mute);
}

void TitleScreen::check_if_tutorial_firsttime() {
  engine::Prefs& prefs = engine()->prefs();
  // An empty result never equals 1, so an absent or unreadable key falls through to the prompt.
  if (stored_int(prefs, kTutorialFirst.name) == 1) {
    set_panel(TutorialWindowMenu, false);
    show_TutorialWindowMenu = false;
    leave_through_loading_screen(LoadingScreen, *engine(), kHubScene);
    return;
  }
  // Absent, or any other value (also a torn one): offer the tutorial. Only an absent key is
  // written, so nothing stored is thrown away before the player answers.
  if (!prefs.has_key(kTutorialFirst.name)) prefs.set_int(kTutorialFirst.name, kTutorialFirst.int_default);
  set_panel(TutorialWindowMenu, true);
  show_TutorialWindowMenu = true;
}

void TitleScreen::go_to_tutorial_yes() { answer_prompt(true); }
void TitleScreen::go_to_tutorial_no() { answer_prompt(false); }

// Both answers store 1, so a later start goes straight to the hub; is_yes only picks the scene for
// this departure.
void TitleScreen::answer_prompt(bool yes) {
  engine()->prefs().set_int(kTutorialFirst.name, 1);
  show_overlay(fadeInTutorial);
  go_to_tutorialyesno = true;
  is_yes = yes;
}

// An option outside the list clears all the marks.
void TitleScreen::mark_resolution(int option) {
  for (std::size_t i = 0; i < qualityText.size(); ++i)
    if (qualityText[i]) qualityText[i]->text = static_cast<int>(i) == option ? kMark : "";
}

// A new scene pointer in this class has to be added here as well.
void TitleScreen::remap_refs(engine::RefRemap& r) {
  r(fadeIn);
  r(sresolution);
  r(qualityText);
  r(muteText);
  r(OptionsMenu);
  r(LoadingScreen);
  r(TutorialWindowMenu);
  r(fadeInTutorial);
}

}  // namespace game
