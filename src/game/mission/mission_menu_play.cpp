// The mission while it runs: the objective readouts, the vitals bars, the end of play, and the
// controls of the exit window.
#include "game/mission/mission_menu.h"

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/common/panels.h"
#include "game/profile/save_load_inventory.h"
#include "game/scenes/fade.h"
#include "game/scenes/fade_contract.h"
#include "game/scenes/loading_screen_bar_system.h"
#include "game/scenes/scene_ids.h"
#include "kit/inventory_window.h"
#include "kit/shared_state.h"
#include "kit/vitals.h"

namespace game {

using engine::ui::set_text;

namespace {

float bar_length(int value) {
  // Single precision, as the bars were always computed.
  return static_cast<float>(value) / 100.0f * missionMenu::kBarLength;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Every frame

void missionMenu::late_step() {
  if (!set_up_done_) {
    // The weapon manager loads the profile in its first frame, before this; a scene whose
    // profile never comes (no weapon manager) is set up with what the save component holds.
    if (sli && sli->is_weaponManager_loaded < 1)
      engine::log::warning("missionMenu: the profile was not loaded in the first frame; using the save component's rank");
    set_up_with_profile();
  }

  engine::Time& time = engine()->time();
  const float udt = time.unscaled_delta();
  if (!start_game) kit::shared(*engine()).cursor_locked = false;  // the end panel's pointer

  approach_group_alpha(ExitMissionWindowMenu, show_ExitMissionWindowMenu ? 1.0f : 0.0f, udt * 3);

  if (!mission_start && fadeOut) {
    engine::SceneObject* cover = fadeOut->child(0);
    fade* f = cover ? cover->get_component<fade>() : nullptr;
    if (f && f->start_fade_end) {
      mission_start = true;
      mission_start_fadein = true;
    }
  }
  if (mission_start_fadein) {
    approach_group_alpha(MissionStartMenu, 1, udt);
    if (group_alpha_of(MissionStartMenu) > 0.8f) {
      start_sequence(fadeout_menu());
      start_sequence(activate_consuming());
      mission_start_fadein = false;
    }
  }
  if (mission_start_fadeindone) approach_group_alpha(MissionStartMenu, 0, udt);

  if (start_game) {
    frame_play();
    if (start_game) return;  // play goes on: nothing of the end panel this frame
  }
  if (Game_Over_flag) frame_end_panel();
}

void missionMenu::frame_play() {
  const float dt = engine()->time().delta();
  set_text(ObjectiveText, mission::objective_list(choose_mission, counters()));
  if (!set_gameover_mission_text) {
    if (ObjectiveText2 && ObjectiveText) ObjectiveText2->text = ObjectiveText->text;
    set_gameover_mission_text = true;
  }

  const int health = playerStatsz ? playerStatsz->health : 0;
  const int hydration = playerStatsz ? playerStatsz->hydratation : 0;
  const int satiety = playerStatsz ? playerStatsz->satiety : 0;
  set_text(HealthText, mission::health_readout(health));
  set_text(StaminaText, mission::stamina_readout(hydration));
  set_text(HungerText, mission::hunger_readout(satiety));
  set_size(HealthBar, {bar_length(health), kBarHeight});
  set_size(StaminaBar, {bar_length(hydration), kBarHeight});
  set_size(HungerBar, {bar_length(satiety), kBarHeight});
  if (playerStatsz)
    set_text(playerStatstxt, mission::play_stats_text(health, hydration, satiety, get_rank(playerStatsz->rank),
                                                      playerStatsz->expn));

  const mission::Counters c = counters();
  bool all_down = true;
  for (int v : c) all_down = all_down && v <= 0;
  if (all_down) {
    end_mission(true);
  } else if (health <= 0) {
    end_mission(false);
    set_size(HealthBar, {-10, kBarHeight});
    set_size(StaminaBar, {-10, kBarHeight});
    set_size(HungerBar, {-10, kBarHeight});
    set_text(HealthText, mission::health_readout(0));
    set_text(StaminaText, mission::stamina_readout(0));
    set_text(HungerText, mission::hunger_readout(0));
  } else {
    approach_group_alpha(GameOverMenu, 0, dt * 3);
    approach_group_alpha(CanvasInventory, 1, dt * 3);
    approach_group_alpha(MobileInputCanvas, 1, dt * 3);
  }
}

void missionMenu::end_mission(bool is_win) {
  close_inventory_window();
  Game_Over(is_win);
  start_sequence(game_over_flag());
  start_game = false;
}

void missionMenu::frame_end_panel() {
  const float dt = engine()->time().delta();
  approach_group_alpha(GameOverMenu, 1, dt * 3);
  approach_group_alpha(CanvasInventory, 0, dt * 3);
  approach_group_alpha(MobileInputCanvas, 0, dt * 3);
  if (is_spin) {
    rotationEuler += engine::Vec3{0, 0, kSunburstTurn * dt};
    if (ranksunburst) ranksunburst->transform().set_euler_angles(rotationEuler);
  }
  if (go_to_menu && is_covered(fadeIn, OverlayAnimator::first_child)) {
    leave_through_loading_screen(LoadingScreen, *engine(), kHubScene);
    go_to_menu = false;
  }
}

void missionMenu::close_inventory_window() {
  kit::InventoryWindow* window = CanvasInventory ? CanvasInventory->get_component<kit::InventoryWindow>() : nullptr;
  if (window) window->request_close();
}

// ---------------------------------------------------------------------------------------------
// Controls

// The exit window and the end panel want the desktop's pointer: the mouse is let go while they
// are up (the game runs on behind them, so nothing else frees it).
void missionMenu::open_exitMenu() {
  set_group_switches(ExitMissionWindowMenu, true);
  show_ExitMissionWindowMenu = true;
  kit::shared(*engine()).cursor_locked = false;
}

void missionMenu::no_exitMenu() {
  set_group_switches(ExitMissionWindowMenu, false);
  show_ExitMissionWindowMenu = false;
  if (start_game) kit::shared(*engine()).cursor_locked = true;
}

void missionMenu::yes_exitMenu() {
  // Only while play runs: a second end would credit and save twice.
  if (!start_game) return;
  close_inventory_window();
  no_exitMenu();
  Game_Over(false);
  start_sequence(game_over_flag());
  start_game = false;
}

void missionMenu::go_to_store_menu() {
  go_to_menu = true;
  show_overlay(fadeIn);
}

}  // namespace game
