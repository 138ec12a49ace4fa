// The tutorial's step machine: the per-frame order, the phase checks and transitions, the
// recurring blocks they share, the start panel's fade and the timed sequences of the steps.
#include "game/tutorial/tutorial_menu.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/common/approach.h"
#include "game/scenes/fade.h"
#include "game/scenes/loading_screen_bar_system.h"
#include "game/tutorial/tutorial_parts.h"
#include "kit/first_person_controller.h"
#include "kit/inventory_window.h"
#include "kit/joystick.h"
#include "kit/lean_controller.h"
#include "kit/touch_look.h"
#include "kit/vitals.h"
#include "kit/weapon.h"

namespace game {

using namespace tutorial_parts;

// ---------------------------------------------------------------------------------------------
// Set-up: the kit behind the scene references

void tutorialMenu::start() {
  // The holder and the lean are found by position, as the first child of Player and the first
  // child of that, so reordering those children breaks the lookup and the look ray.
  if (Player) {
    controller_ = Player->get_component<kit::FirstPersonController>();
    if (engine::SceneObject* holder = Player->child(0))
      if (engine::SceneObject* lean = holder->child(0)) lean_ = lean->get_component<kit::LeanController>();
  }
  if (Player_Glock) {
    pistol_ = Player_Glock->get_component<kit::Weapon>();
    pistol_animator_ = Player_Glock->get_component<engine::Animator>();
  }
  if (Joystick) joystick_ = Joystick->get_component<kit::Joystick>();
  if (TouchLook) look_ = TouchLook->get_component<kit::TouchLook>();
  // The references are the scene's to set; a missing one is said once, and its steps do nothing.
  if (!Player || !controller_ || !lean_) engine::log::error("tutorialMenu: the player, its controller or its lean is missing");
  if (!pistol_) engine::log::error("tutorialMenu: Player_Glock carries no kit weapon; shooting does nothing");
  if (!imanger) engine::log::error("tutorialMenu: no inventory window; the panels do not freeze the game");
  if (!playerStatsz) engine::log::error("tutorialMenu: no player vitals; the readouts stay empty");
  // The steps show panels 0 to 7 by index. show_panel() ignores an index past the end, so a short
  // list would otherwise go unnoticed.
  if (TutorialStep.size() < 8) engine::log::error("tutorialMenu: fewer than eight instruction panels");
}

// ---------------------------------------------------------------------------------------------
// Every frame

void tutorialMenu::step() {
  // Cleared before the phase checks, since moved_to() raises it when one of them changes the
  // phase.
  moved_this_frame_ = false;
  // Written every frame rather than once, so consumption is switched off again if something else
  // turns it on.
  if (playerStatsz && playerStatsz->useConsumeSystem) playerStatsz->useConsumeSystem = false;

  check_phases_0_2_4();
  check_phase_6();
  check_phase_8();
  check_phases_12_10();
  check_phases_16_14();
  check_phase_19();
  // Unscaled time keeps the start panel fading even when the game's time scale is zero.
  start_panel_fade(engine()->time().unscaled_delta());

  status_display();
  end_handling();
}

// For transitions made by the phase checks. The timed sequences write tutorial_step_phase directly
// and leave the flag alone.
void tutorialMenu::moved_to(int phase) {
  tutorial_step_phase = phase;
  moved_this_frame_ = true;
}

// A low alpha alone cannot tell a start panel that has faded out from one that has not yet
// appeared, so the flag set by start_panel_wait() is needed too.
bool tutorialMenu::start_condition() const {
  return imanger && imanger->is_loaded && group_alpha_of(MissionStartMenu) < 0.1f && mission_start_fadeindone;
}

bool tutorialMenu::pistol_aiming() const { return pistol_ && pistol_->is_aiming; }

// Casts from the player's first child along its forward direction. The hit is null whenever this
// returns false, so callers must test the result before using it.
bool tutorialMenu::look_ray(float length, engine::SceneObject** hit) const {
  *hit = nullptr;
  engine::SceneObject* holder = Player ? Player->child(0) : nullptr;
  if (!holder) return false;
  const engine::Transform& t = holder->transform();
  auto h = engine()->system<engine::Physics>().raycast(t.position(), t.forward(), length);
  if (!h) return false;
  *hit = h->object;
  return true;
}

// Phases 0, 2 and 4 wait here for their condition; each then holds the game, shows the next panel
// and moves to the odd phase after it. Phases 1, 3 and 5 have no branch, so nothing here happens
// again until the phase is moved on.
void tutorialMenu::check_phases_0_2_4() {
  if (!may_transition()) return;
  if (tutorial_step_phase == 0 && start_condition()) {
    // start_condition() already passes below 0.1, so this removes what is left of the start panel
    // before the first instruction shows.
    if (auto* g = group_of(MissionStartMenu)) g->alpha = 0;
    panel_hold();
    show_panel(0);
    stop_joystick();
    set_active(Joystick, true);
    set_active(targetpointTutorial1, false);
    set_active(targetpointTutorial2, false);
    moved_to(1);
  } else if (tutorial_step_phase == 2 && start_condition() && playerStatsz && playerStatsz->first_target_reached) {
    panel_hold();
    show_panel(1);
    stop_joystick();
    // The look area is made active but its component is disabled straight after, so it takes no
    // look input until enable_look().
    set_active(TouchLook, true);
    stop_look();
    set_active(targetpointTutorial1, false);
    set_active(targetpointTutorial2, true);
    moved_to(3);
  } else if (tutorial_step_phase == 4) {
    engine::SceneObject* hit = nullptr;
    if (look_ray(engine::kUnlimited, &hit) && hit->compare_tag("tutorial2")) {
      panel_hold();
      show_panel(2);
      stop_joystick();
      // Locked before being shown, so the three buttons appear with the panel but cannot be
      // pressed yet.
      lock_weapon_buttons();
      set_active(Knife, true);
      set_active(ChangeWeapon, true);
      set_active(Reload, true);
      set_active(targetpointTutorial1, false);
      set_active(targetpointTutorial2, true);
      moved_to(5);
    }
  }
}

void tutorialMenu::check_phase_6() {
  if (!may_transition() || tutorial_step_phase != 6) return;
  // The four flags may come in any order. anim_end is raised by reload_wait(), so the step does
  // not end before that wait is over.
  if (!(knife_changed && gun_changed && reloaded_is && anim_end)) return;
  panel_hold();
  lock_weapon_buttons();
  show_panel(3);
  set_active(Fire, true);
  set_active(Aim, true);
  lock_fire_and_aim();
  moved_to(7);
}

void tutorialMenu::check_phase_8() {
  if (!may_transition() || tutorial_step_phase != 8) return;
  // Both must hold in the same frame: with enough shots fired but the pistol lowered, the step
  // waits until the player aims again.
  if (!pistol_aiming() || shots_fired < kShotsToHit) return;
  lock_fire_and_aim();
  stop_look();
  lock_weapon_buttons();
  // shooting_done() sets phase 10 only after its two waits, so the move to 9 below comes first and
  // keeps this check from starting a second sequence.
  run_step_sequence(shooting_done());
  moved_to(9);
}

void tutorialMenu::check_phases_12_10() {
  if (finished_) return;
  // Leaves the phase alone and so does not ask may_transition(); only the end of the tutorial
  // stops it.
  if (tutorial_step_phase == 12) {
    // Not a transition: the use control follows what the short look ray finds.
    engine::SceneObject* hit = nullptr;
    if (!look_ray(kUseReach, &hit)) return;
    const bool rifle = hit->compare_tag("ar15tutorial");
    set_active(UseButton, rifle);
    set_active(useitemtext, rifle);
    // Kept only on a match, so looking at something else afterwards does not lose the last rifle
    // found.
    if (rifle) temp_ar15 = hit;
  } else if (tutorial_step_phase == 10 && may_transition()) {
    panel_hold();
    show_panel(4);
    set_active(TouchLook, false);
    moved_to(11);
  }
}

// Phase 16 ends once all four stances have been tried, in any order, and hands over to
// stances_done(). Phase 14, set by rifle_taken(), closes the controls and introduces the stances.
void tutorialMenu::check_phases_16_14() {
  if (!may_transition()) return;
  if (tutorial_step_phase == 16) {
    if (!(crouch_touched && jump_touched && leanleft_touched && leanright_touched)) return;
    // The buttons stay visible but stop responding while stances_done() puts the player upright.
    set_stance_buttons(true, false);
    set_active(TouchLook, false);
    run_step_sequence(stances_done());
    moved_to(17);
  } else if (tutorial_step_phase == 14) {
    stop_look();
    stop_joystick();
    lock_fire_and_aim();
    lock_weapon_buttons();
    set_active(UseButton, false);
    set_active(useitemtext, false);
    set_stance_buttons(true, false);
    panel_hold();
    show_panel(5);
    // The look is now both disabled by stop_look() and inactive as an object, so getting it back
    // takes both enable_look() and making the object active.
    set_active(TouchLook, false);
    moved_to(15);
  }
}

// Waits for item_used_flag, which item_used_wait() raises a second after it starts. The freeze is
// written out rather than left to panel_hold(), because here both skip buttons must be hidden.
void tutorialMenu::check_phase_19() {
  if (!may_transition() || tutorial_step_phase != 19 || !item_used_flag) return;
  set_active(skipBtnTutorial, false);
  set_active(skipBtnGame, false);
  if (imanger) imanger->freeze();
  set_active(TutorialRepeatText, false);
  show_panel(7);
  set_active(TouchLook, false);
  moved_to(20);
}

// Runs the start panel through a chain of flags: the cover's fade ends, the panel fades in,
// start_panel_wait() holds it, then it fades out. Each stage is opened by the one before, so the
// order of the flags is the order on screen.
void tutorialMenu::start_panel_fade(float udt) {
  if (!mission_start && fadeOut) {
    engine::SceneObject* cover = fadeOut->child(0);
    const fade* f = cover ? cover->get_component<fade>() : nullptr;
    if (f && f->start_fade_end) {
      // Set once and tested above, so the finished cover fade cannot start the fade-in again.
      mission_start = true;
      mission_start_fadein = true;
    }
  }
  if (mission_start_fadein) {
    set_group_alpha_toward(MissionStartMenu, 1, udt);
    // The hold begins at 0.8 rather than full alpha. Clearing the fade-in flag below stops the
    // sequence from being started again on the next frame, and the alpha stays where it is until
    // the hold ends.
    if (group_alpha_of(MissionStartMenu) > 0.8f) {
      start_sequence(start_panel_wait());
      mission_start_fadein = false;
    }
  }
  if (mission_start_fadeindone) set_group_alpha_toward(MissionStartMenu, 0, udt);
}

// ---------------------------------------------------------------------------------------------
// Recurring blocks

void tutorialMenu::panel_hold() {
  // Undone by panel_release(): whatever is switched here must be switched back there, or it stays
  // wrong through the practice that follows.
  if (imanger) imanger->freeze();
  set_active(skipBtnTutorial, true);
  set_active(skipBtnGame, false);
  set_active(TutorialRepeatText, false);
}

void tutorialMenu::panel_release() {
  if (imanger) imanger->unfreeze();
  set_active(skipBtnTutorial, false);
  set_active(skipBtnGame, true);
  set_active(TutorialRepeatText, true);
}

void tutorialMenu::stop_joystick() {
  if (!joystick_) return;
  joystick_->stop();
  joystick_->set_enabled(false);
}

void tutorialMenu::enable_joystick() {
  if (joystick_) joystick_->set_enabled(true);
}

void tutorialMenu::stop_look() {
  if (!look_) return;
  look_->stop();
  look_->set_enabled(false);
}

void tutorialMenu::enable_look() {
  if (!look_) return;
  look_->stop();
  look_->set_enabled(true);
}

void tutorialMenu::set_weapon_buttons_interactable(bool on) {
  for (engine::ui::Button* b : {Knife, ChangeWeapon, Reload})
    if (b) b->interactable = on;
}

void tutorialMenu::lock_weapon_buttons() { set_weapon_buttons_interactable(false); }

// The two controls are locked by different means: Aim as a button that is not interactable, Fire
// through its event trigger.
void tutorialMenu::lock_fire_and_aim() {
  if (Aim) Aim->interactable = false;
  set_trigger_enabled(Fire, false);
}

void tutorialMenu::set_stance_buttons(bool shown, bool interactable) {
  for (engine::ui::Button* b : {Crouch, Jump, leanLeft, leanRight}) {
    set_active(b, shown);
    if (b) b->interactable = interactable;
  }
}

void tutorialMenu::show_panel(int n) {
  if (n >= 0 && n < static_cast<int>(TutorialStep.size())) set_active(TutorialStep[n], true);
}

// Ends a panel by releasing the game and copying the panel's title and objective to the on-screen
// texts. These are read from children 2 and 3, so the order of the panel's children matters; panel
// 6 takes a fixed objective instead.
void tutorialMenu::confirm_tail(int n) {
  panel_release();
  engine::SceneObject* panel = n >= 0 && n < static_cast<int>(TutorialStep.size()) ? TutorialStep[n] : nullptr;
  if (panel) {
    set_text(MissiontitleText, child_text(*panel, 2));
    set_text(ObjectiveText, n == 6 ? std::string(kInventoryObjective) : child_text(*panel, 3));
  }
  set_active(panel, false);
}

void tutorialMenu::swap_in_hands(engine::SceneObject* hide, engine::SceneObject* show) {
  if (weaponHolderAnimator) weaponHolderAnimator->play("Unhide");
  set_active(hide, false);
  set_active(show, true);
}

// ---------------------------------------------------------------------------------------------
// Timed sequences

void tutorialMenu::run_step_sequence(engine::Sequence seq) { step_sequences_.push_back(start_sequence(std::move(seq))); }

// Supplies the last of the flags that phase 6 waits for.
engine::Sequence tutorialMenu::reload_wait() {
  co_await engine::wait_seconds(kReloadWait);
  anim_end = true;
}

// Lowers the aim at once, swaps the pistol for the knife after one second and sets phase 10 after
// two, which check_phases_12_10() picks up to show the next panel.
engine::Sequence tutorialMenu::shooting_done() {
  if (pistol_) pistol_->set_aim(false);
  co_await engine::wait_seconds(1);
  swap_in_hands(Player_Glock, Player_Knife);
  co_await engine::wait_seconds(1);
  tutorial_step_phase = 10;
}

engine::Sequence tutorialMenu::rifle_taken() {
  co_await engine::wait_seconds(2);
  set_active(AR15sPack, false);
  // Lets check_phases_16_14() show the stance panel, two seconds after the sequence began.
  tutorial_step_phase = 14;
}

// After one second the lean and crouch are reset; after two the game is frozen and panel 6
// appears. The phase is left at 17, so this sequence does not itself move the tutorial on.
engine::Sequence tutorialMenu::stances_done() {
  co_await engine::wait_seconds(1);
  if (lean_) lean_->lean_state = kit::LeanController::kNone;
  if (controller_) controller_->is_crouching = false;
  co_await engine::wait_seconds(1);
  if (imanger) imanger->freeze();
  set_active(skipBtnTutorial, true);
  set_active(skipBtnGame, false);
  set_active(InventoryButton, true);
  set_active(TutorialRepeatText, false);
  show_panel(6);
  // Lowered only now, together with the inventory panel.
  if (playerStatsz) playerStatsz->hydratation = kHydrationSpent;
}

engine::Sequence tutorialMenu::item_used_wait() {
  co_await engine::wait_seconds(1);
  item_used_flag = true;
}

engine::Sequence tutorialMenu::start_panel_wait() {
  co_await engine::wait_seconds(kStartPanelHold);
  // Starts the fade-out in start_panel_fade() and, once the alpha is below 0.1, lets phase 0
  // begin. The panel's switches go off at the same moment, while it is still visible.
  mission_start_fadeindone = true;
  set_group_switches(MissionStartMenu, false);
}

// The components found in start(), such as controller_, lean_ and pistol_, are not listed, since
// start() looks them up from the references that are. A new scene reference needs its own line
// here.
void tutorialMenu::remap_refs(engine::RefRemap& r) {
  r(Player);
  r(playerStatsz);
  r(imanger);
  r(weaponHolderAnimator);
  r(Player_Knife);
  r(Player_Glock);
  r(Player_AR15);
  r(AR15sPack);
  r(temp_ar15);
  r(targetpointTutorial1);
  r(targetpointTutorial2);
  r(TutorialStep);
  r(MissiontitleText);
  r(ObjectiveText);
  r(TutorialRepeatText);
  r(skipBtnTutorial);
  r(skipBtnGame);
  r(Joystick);
  r(TouchLook);
  r(Knife);
  r(ChangeWeapon);
  r(Reload);
  r(Aim);
  r(Fire);
  r(UseButton);
  r(useitemtext);
  r(Crouch);
  r(Jump);
  r(leanLeft);
  r(leanRight);
  r(InventoryButton);
  r(CanvasInventory);
  r(InteractionPanel);
  r(get_item);
  r(MissionStartMenu);
  r(fadeOut);
  r(HealthText);
  r(StaminaText);
  r(HungerText);
  r(HealthBar);
  r(StaminaBar);
  r(HungerBar);
  r(playerStatstxt);
  r(GameOverMenu);
  r(MobileInputCanvas);
  r(GameOverStatsText);
  r(RankingText);
  r(EXPText);
  r(RankIcon);
  r(expbarFront);
  r(fadeIn);
  r(LoadingScreen);
  r(SkipTutorialPrompt);
}

}  // namespace game
