#include "game/mission/mission_menu.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/ads/adverts_code.h"
#include "game/common/approach.h"
#include "game/enemies/enemy_world.h"
#include "game/hub/rank_ladder.h"
#include "game/loadout/weapon_pickup.h"
#include "game/profile/pref_keys.h"
#include "game/profile/save_load_inventory.h"
#include "game/scenes/fade.h"
#include "game/scenes/fade_contract.h"
#include "game/scenes/loading_screen_bar_system.h"
#include "game/scenes/scene_ids.h"
#include "kit/inventory_window.h"
#include "kit/shared_state.h"
#include "kit/vitals.h"

namespace game {

namespace {

namespace ui = engine::ui;

ui::CanvasGroup* group_of(engine::SceneObject* obj) { return obj ? obj->get_component<ui::CanvasGroup>() : nullptr; }

void set_group_alpha_toward(engine::SceneObject* obj, float target, float t) {
  if (auto* g = group_of(obj)) g->alpha = approach(g->alpha, target, t);
}
float group_alpha_of(engine::SceneObject* obj) {
  auto* g = group_of(obj);
  return g ? g->alpha : 0;
}
void set_group_switches(engine::SceneObject* obj, bool on) {
  if (auto* g = group_of(obj)) {
    g->interactable = on;
    g->blocks_raycasts = on;
  }
}
using engine::ui::set_text;
void set_active(engine::SceneObject* obj, bool on) {
  if (obj) obj->set_active(on);
}
void set_size(ui::RectTransform* rt, engine::Vec2 size) {
  if (rt) rt->set_size(size);
}
int saturated_sum(int a, int b) {
  const std::int64_t s = std::int64_t{a} + b;
  return static_cast<int>(std::clamp<std::int64_t>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
float bar_length(int value) {
  // Single precision, as the bars were always computed.
  return static_cast<float>(value) / 100.0f * missionMenu::kBarLength;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

void missionMenu::start() {
  set_up_before_profile();
  // Without a save component there is no profile to wait for; the vitals' rank stands in.
  if (!sli) engine::log::warning("missionMenu: no save component; the mission uses the player's current rank");
}

void missionMenu::set_up_before_profile() {
  engine::Engine& e = *engine();
  engine::Prefs& prefs = e.prefs();

  if (prefs.has_key(kTransferMissionValue.name)) {
    choose_mission = mission::usable_mission_number(prefs.get_int(kTransferMissionValue.name));
  } else {
    choose_mission = 0;
    prefs.set_int(kTransferMissionValue.name, 0);
  }
  choose_mission_title = prefs.has_key(kTransferMissionValueTitle.name)
                             ? prefs.get_string(kTransferMissionValueTitle.name)
                             : std::string(kTransferMissionValueTitle.string_default);

  engine::SceneObject* point = choose_mission < static_cast<int>(mission_points_mission.size())
                                  ? mission_points_mission[choose_mission]
                                  : nullptr;
  if (Player && point) {
    const engine::Vec3 p = point->transform().position();
    const float y = choose_mission == 10 ? kPlayerHeightMission10 : kPlayerHeight;
    Player->transform().set_position({p.x, y, p.z});
  } else if (!point) {
    engine::log::error("missionMenu: the scene has no point for mission " + std::to_string(choose_mission));
  }

  scatter_items();
  set_text(MissiontitleText, "  " + choose_mission_title + "  ");
  // The end panel shows the picture of the mission being played.
  if (MissionImage && choose_mission < static_cast<int>(MissionImage_chosen.size()) && MissionImage_chosen[choose_mission])
    MissionImage->texture = MissionImage_chosen[choose_mission]->texture;
}

void missionMenu::scatter_items() {
  grab_all_AllWeaponSpawnPoints.clear();
  grab_all_Items.clear();
  if (AllWeaponSpawnPoints)
    for (std::size_t i = 0; i < AllWeaponSpawnPoints->child_count(); ++i)
      grab_all_AllWeaponSpawnPoints.push_back(AllWeaponSpawnPoints->child(i));
  if (Items)
    for (std::size_t i = 0; i < Items->child_count(); ++i) grab_all_Items.push_back(Items->child(i));

  const int points = static_cast<int>(grab_all_AllWeaponSpawnPoints.size());
  if (points < 2) {
    if (!grab_all_Items.empty())
      engine::log::warning("missionMenu: fewer than two item spawn points; the level's items stay where they are");
    return;
  }
  engine::Random& random = engine()->random();
  for (engine::SceneObject* item : grab_all_Items) {
    // The last spawn point is never drawn.
    const int k = random.range(0, points - 1);
    item->transform().set_position(grab_all_AllWeaponSpawnPoints[k]->transform().position() +
                                   engine::Vec3{0, kItemDropHeight, 0});
    if (auto* pickup = item->get_component<WeaponPickup>()) pickup->set_random_color();
  }
}

int missionMenu::profile_rank() {
  if (sli) return sli->Rank;
  return playerStatsz ? playerStatsz->rank : 1;
}

void missionMenu::set_up_with_profile() {
  set_up_done_ = true;
  const int rank = profile_rank();
  const mission::Counters c = mission::mission_counters(choose_mission, rank);
  for (int k = 0; k < mission::kKindCount; ++k) counter(static_cast<mission::Kind>(k)) = c[k];
  create_enemies();
  place_enemies();

  start_game = true;
  EXP_Reward = mission::exp_reward(choose_mission, rank);
  Cash_Reward = mission::cash_reward(choose_mission, rank);
  set_active(ranksunburst, false);
  set_active(rankupico, false);
  set_active(rankuptext, false);
  is_spin = false;
}

void missionMenu::create_enemies() {
  engine::Engine& e = *engine();
  auto& world = enemies::enemy_world(e);
  for (int k = 0; k < mission::kKindCount; ++k) {
    const int n = counter(static_cast<mission::Kind>(k));
    if (n <= 0) continue;
    engine::SceneObject* tmpl = k < static_cast<int>(all_enemies.size()) ? all_enemies[k] : nullptr;
    if (!tmpl) {
      engine::log::error("missionMenu: no enemy template for " + std::string(mission::kKinds[k].tag));
      continue;
    }
    for (int i = 0; i < n; ++i) {
      engine::SceneObject& copy = e.instantiate(*tmpl);
      copy.set_active(true);
      world.set_agent_enabled(copy, false);
      created_enemies.emplace_back(&copy);
    }
  }
}

void missionMenu::place_enemies() {
  grab_all_AllEnemySpawnPoints.clear();
  if (AllEnemySpawnPoints)
    for (std::size_t i = 0; i < AllEnemySpawnPoints->child_count(); ++i)
      grab_all_AllEnemySpawnPoints.push_back(AllEnemySpawnPoints->child(i));

  const int points = static_cast<int>(grab_all_AllEnemySpawnPoints.size());
  engine::SceneObject* point = choose_mission < static_cast<int>(mission_points_mission.size())
                                  ? mission_points_mission[choose_mission]
                                  : nullptr;
  const engine::Vec3 centre = point ? point->transform().position() : engine::Vec3{0, 0, 0};
  engine::Engine& e = *engine();
  auto& world = enemies::enemy_world(e);
  if (points < 2 && !created_enemies.empty()) {
    engine::log::error("missionMenu: fewer than two enemy spawn points; enemies stay unplaced and idle");
    return;
  }
  for (auto& handle : created_enemies) {
    engine::SceneObject* enemy = handle.get();
    if (!enemy) continue;
    // Redraw until far enough, as the level promises; a level that breaks the promise gets the
    // farthest point seen instead of an endless loop.
    int best = -1;
    float best_distance = -1;
    bool found = false;
    for (int draw = 0; draw < kPlacementDraws; ++draw) {
      const int k = e.random().range(0, points - 1);
      const float d = glm::distance(grab_all_AllEnemySpawnPoints[k]->transform().position(), centre);
      if (d > best_distance) {
        best_distance = d;
        best = k;
      }
      if (d > kEnemyMinDistance) {
        found = true;
        break;
      }
    }
    if (!found)
      engine::log::warning("missionMenu: no enemy spawn point more than 50 units from mission " +
                           std::to_string(choose_mission) + " after " + std::to_string(kPlacementDraws) +
                           " draws; using the farthest found (" + std::to_string(best_distance) + ")");
    enemy->transform().set_position(grab_all_AllEnemySpawnPoints[best]->transform().position());
    world.set_agent_enabled(*enemy, true);
  }
}

int& missionMenu::counter(mission::Kind kind) {
  switch (kind) {
    case mission::Kind::walker: return num_zombiewalker;
    case mission::Kind::crawler: return num_zombiecrawler;
    case mission::Kind::arms_dealer: return num_armsdealer;
    case mission::Kind::dog: return num_zombiedog;
    case mission::Kind::soldier: return num_zombiesoldier;
    case mission::Kind::runner: return num_zombierunner;
  }
  return num_zombiewalker;
}

mission::Counters missionMenu::counters() const {
  return {num_zombiewalker, num_zombiecrawler, num_armsdealer, num_zombiedog, num_zombiesoldier, num_zombierunner};
}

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

  set_group_alpha_toward(ExitMissionWindowMenu, show_ExitMissionWindowMenu ? 1.0f : 0.0f, udt * 3);

  if (!mission_start && fadeOut) {
    engine::SceneObject* cover = fadeOut->child(0);
    fade* f = cover ? cover->get_component<fade>() : nullptr;
    if (f && f->start_fade_end) {
      mission_start = true;
      mission_start_fadein = true;
    }
  }
  if (mission_start_fadein) {
    set_group_alpha_toward(MissionStartMenu, 1, udt);
    if (group_alpha_of(MissionStartMenu) > 0.8f) {
      start_sequence(fadeout_menu());
      start_sequence(activate_consuming());
      mission_start_fadein = false;
    }
  }
  if (mission_start_fadeindone) set_group_alpha_toward(MissionStartMenu, 0, udt);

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
    set_group_alpha_toward(GameOverMenu, 0, dt * 3);
    set_group_alpha_toward(CanvasInventory, 1, dt * 3);
    set_group_alpha_toward(MobileInputCanvas, 1, dt * 3);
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
  set_group_alpha_toward(GameOverMenu, 1, dt * 3);
  set_group_alpha_toward(CanvasInventory, 0, dt * 3);
  set_group_alpha_toward(MobileInputCanvas, 0, dt * 3);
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

// ---------------------------------------------------------------------------------------------
// The end

std::string missionMenu::get_rank(int rank) { return std::string(rank_title(rank)); }

void missionMenu::Game_Over(bool is_win) {
  set_active(MissionCompleteText, is_win);
  set_active(GameOverText, !is_win);
  if (is_win) engine()->prefs().set_int(kDoOnceMission.name, 0);

  // The panel catches touches from now on, but its controls answer only once it is shown
  // (game_over_flag): a tap in the second before it appears must not leave the mission.
  if (auto* g = group_of(GameOverMenu)) {
    g->interactable = false;
    g->blocks_raycasts = true;
  }
  set_group_switches(CanvasInventory, false);
  set_group_switches(MobileInputCanvas, false);
  set_text(MissiontitleText2, choose_mission_title);

  if (!playerStatsz) engine::log::error("missionMenu: no player vitals; the end panel shows an empty profile");
  int health = 0, hydration = 0, satiety = 0, rank = profile_rank(), exp = 0, money = 0;
  if (playerStatsz) {
    health = playerStatsz->health;
    hydration = playerStatsz->hydratation;
    satiety = playerStatsz->satiety;
    rank = playerStatsz->rank;
    exp = playerStatsz->expn;
    money = playerStatsz->money;
  }
  if (is_win) exp = saturated_sum(exp, EXP_Reward);
  set_text(GameOverStatsText, mission::end_stats_text(health, hydration, satiety, get_rank(rank), exp));
  set_text(EXPRewardText, " EXP\n+" + std::to_string(is_win ? EXP_Reward : 0));
  set_text(MoneyRewardText, "+" + std::to_string(is_win ? Cash_Reward : 0));

  if (is_win) {
    const RankProgress p = apply_rank_up(rank, exp);
    if (p.ranked_up) {
      exp = p.exp;
      rank = p.rank;
      set_active(ranksunburst, true);
      set_active(rankupico, true);
      set_active(rankuptext, true);
      is_spin = true;
    }
    money = saturated_sum(money, Cash_Reward);
  }
  if (playerStatsz) {
    playerStatsz->expn = exp;
    playerStatsz->rank = rank;
    playerStatsz->money = money;
  }

  if (sli) {
    sli->Rank = rank;
    sli->MoneyCash = money;
    sli->Current_EXP = exp;
    sli->SaveInventory();
    sli->SavePlayerStats();
  } else {
    engine::log::error("missionMenu: no save component; the mission's result is not saved");
  }

  set_text(RankingText, get_rank(rank));
  set_text(EXPText, exp_counter_text(exp, rank));
  if (RankIcon) {
    if (rank >= 0 && rank < static_cast<int>(rank_icons.size())) {
      RankIcon->texture = rank_icons[rank];
    } else if (rank >= 0 && !rank_icons.empty()) {
      // Past the last badge the highest is worn, as in the hub.
      RankIcon->texture = rank_icons.back();
    } else {
      engine::log::warning("missionMenu: no rank badge for rank " + std::to_string(rank));
    }
  }
  // The ladder's bar width is empty for a rank of 0 or less instead of dividing by zero.
  set_size(expbarFront, {exp_bar_width(exp, rank), mission::kEndExpBarHeight});

  if (auto* ads = object().get_component<advertsCode>())
    ads->game_over_showads();
}

engine::Sequence missionMenu::fadeout_menu() {
  co_await engine::wait_seconds(kStartCardHold);
  mission_start_fadeindone = true;
  set_group_switches(MissionStartMenu, false);
}

engine::Sequence missionMenu::activate_consuming() {
  co_await engine::wait_seconds(kDrainDelay);
  if (playerStatsz) playerStatsz->useConsumeSystem = true;
}

engine::Sequence missionMenu::game_over_flag() {
  co_await engine::wait_seconds(kEndPanelDelay);
  Game_Over_flag = true;
  set_group_switches(GameOverMenu, true);
}

void missionMenu::remap_refs(engine::RefRemap& r) {
  r(Player);
  r(mission_points_mission);
  r(AllWeaponSpawnPoints);
  r(Items);
  r(grab_all_AllWeaponSpawnPoints);
  r(grab_all_Items);
  r(sli);
  r(MissiontitleText);
  r(ObjectiveText);
  r(all_enemies);
  r(AllEnemySpawnPoints);
  r(grab_all_AllEnemySpawnPoints);
  r(HealthText);
  r(StaminaText);
  r(HungerText);
  r(HealthBar);
  r(StaminaBar);
  r(HungerBar);
  r(playerStatsz);
  r(playerStatstxt);
  r(GameOverMenu);
  r(CanvasInventory);
  r(MobileInputCanvas);
  r(MissionCompleteText);
  r(GameOverText);
  r(MissiontitleText2);
  r(GameOverStatsText);
  r(MissionImage_chosen);
  r(MissionImage);
  r(ObjectiveText2);
  r(EXPRewardText);
  r(MoneyRewardText);
  r(RankingText);
  r(EXPText);
  r(RankIcon);
  r(expbarFront);
  r(ranksunburst);
  r(rankupico);
  r(rankuptext);
  r(fadeIn);
  r(LoadingScreen);
  r(MissionStartMenu);
  r(fadeOut);
  r(ExitMissionWindowMenu);
}

}  // namespace game
