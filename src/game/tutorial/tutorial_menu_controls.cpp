// The tutorial's controls: the panels' confirm buttons and every on-screen control the
// exercises use. Handlers that do not apply in the present state do nothing.
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/tutorial/tutorial_menu.h"
#include "game/tutorial/tutorial_parts.h"
#include "kit/first_person_controller.h"
#include "kit/inventory_window.h"
#include "kit/joystick.h"
#include "kit/lean_controller.h"
#include "kit/vitals.h"
#include "kit/weapon.h"

namespace game {

using namespace tutorial_parts;

void tutorialMenu::confirm_tutorial(int which_tutorial) {
  switch (which_tutorial) {
    case 0:
      tutorial_step_phase = 2;
      enable_joystick();
      set_active(targetpointTutorial1, true);
      break;
    case 1:
      tutorial_step_phase = 4;
      enable_look();
      break;
    case 2:
      tutorial_step_phase = 6;
      set_weapon_buttons_interactable(true);
      stop_look();
      break;
    case 3:
      tutorial_step_phase = 8;
      enable_look();
      if (Aim) Aim->interactable = true;
      set_trigger_enabled(Fire, true);
      break;
    case 4:
      tutorial_step_phase = 12;
      set_active(TouchLook, true);
      enable_look();
      enable_joystick();
      if (joystick_) joystick_->stop();
      set_active(targetpointTutorial2, false);
      set_active(AR15sPack, true);
      break;
    case 5:
      tutorial_step_phase = 16;
      set_active(TouchLook, true);
      enable_look();
      set_stance_buttons(true, true);
      break;
    case 6:
      tutorial_step_phase = 18;
      if (InventoryButton) InventoryButton->interactable = true;
      break;
    default:
      return;  // the confirm buttons pass 0 to 6 only
  }
  confirm_tail(which_tutorial);
}

// --- weapons ---

void tutorialMenu::change_to_knife() {
  if (reloaded_is) return;
  swap_in_hands(Player_Glock, Player_Knife);
  knife_changed = true;
}

void tutorialMenu::change_to_gune() {
  if (reloaded_is) return;
  swap_in_hands(Player_Knife, Player_Glock);
  gun_changed = true;
}

void tutorialMenu::reload_gun() {
  if (!Player_Glock || !Player_Glock->active_self() || reloaded_is) return;
  if (pistol_animator_) {
    pistol_animator_->set_bool("Aim", false);
    pistol_animator_->play("Reload");
  }
  run_step_sequence(reload_wait());
  // Switching to the pistol and reloading is the whole exercise: the knife is not required.
  knife_changed = true;
  reloaded_is = true;
}

void tutorialMenu::Aim_weapon() {
  if (pistol_) pistol_->toggle_aim();
}

void tutorialMenu::Fire_weapon() {
  // Every press counts once if it hits the target while aiming, whether the kit let a shot leave
  // (fire rate, an empty magazine) or not.
  if (pistol_) pistol_->fire_once();
  engine::SceneObject* hit = nullptr;
  if (look_ray(engine::kUnlimited, &hit) && hit->compare_tag("tutorial2") && pistol_aiming()) ++shots_fired;
}

void tutorialMenu::use_item() {
  // The control stays up for the two seconds the rifle takes; a second tap there must not start
  // a second wait, whose end would bring the stances panel back later.
  if (tutorial_step_phase != 12) return;
  swap_in_hands(Player_Knife, Player_AR15);
  set_active(temp_ar15, false);
  run_step_sequence(rifle_taken());
  tutorial_step_phase = 13;
}

// --- stances ---

void tutorialMenu::crouch_player() {
  crouch_touched = true;
  if (controller_) controller_->is_crouching = !controller_->is_crouching;
}

void tutorialMenu::jump_player() {
  jump_touched = true;
  if (controller_) controller_->jump();
}

void tutorialMenu::leanLeft_player() {
  leanleft_touched = true;
  if (lean_) lean_->lean_left();
}

void tutorialMenu::leanRight_player() {
  leanright_touched = true;
  if (lean_) lean_->lean_right();
}

// --- the inventory ---

void tutorialMenu::open_Inventory() {
  if (imanger) imanger->open_for_tutorial();
  set_group_switches(CanvasInventory, true);
}

void tutorialMenu::close_Inventory() {
  if (imanger) imanger->close_for_tutorial();
  set_group_switches(CanvasInventory, false);
}

void tutorialMenu::show_interact_ui(engine::SceneObject* ui_box) {
  if (item_used || !ui_box) return;
  get_item = ui_box;
  // The panel's middle goes onto the box's; how the panel is drawn round its middle is the
  // scene's (beside the box, not over it).
  auto* box = ui_box->get_component<engine::ui::RectTransform>();
  auto* panel = InteractionPanel ? InteractionPanel->get_component<engine::ui::RectTransform>() : nullptr;
  if (!box || !panel) return;
  const engine::Vec2 to = box->to_canvas().apply(box->rect().center());
  const engine::Vec2 from = panel->to_canvas().apply(panel->rect().center());
  panel->anchored_position += to - from;
}

void tutorialMenu::use_button() {
  if (item_used) return;
  if (imanger) imanger->unfreeze();
  set_active(skipBtnTutorial, false);
  set_active(skipBtnGame, true);
  if (playerStatsz) playerStatsz->hydratation = kHydrationHealed;
  set_active(get_item, false);
  run_step_sequence(item_used_wait());
  tutorial_step_phase = 19;
  for (engine::SceneObject* o : {InteractionPanel, Joystick, TouchLook, Fire, UseButton, useitemtext, skipBtnTutorial, skipBtnGame})
    set_active(o, false);
  for (engine::ui::Button* b : {Knife, ChangeWeapon, Reload, Aim, Crouch, Jump, leanLeft, leanRight, InventoryButton})
    set_active(b, false);
  item_used = true;
}

void tutorialMenu::drop_button() {}  // nothing is dropped in the tutorial

}  // namespace game
