/*
 * Prepares a mission scene in two stages. The first runs from start() and needs no rank: it
 * settles the mission number and title, moves the player and scatters the items. The second is run
 * once by late_step(): it turns the rank into counters and rewards, clones enemies to match the
 * counters, places them, and raises start_game so that the play code takes over. Both stages rely
 * on choose_mission, which is brought into range before it indexes a scene list.
 */
#include "game/mission/mission_menu.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/common/panels.h"
#include "game/enemies/enemy_world.h"
#include "game/loadout/weapon_pickup.h"
#include "game/profile/pref_keys.h"
#include "game/profile/save_load_inventory.h"
#include "game/scenes/loading_screen_bar_system.h"
#include "kit/vitals.h"

namespace game {

using engine::ui::set_text;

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

  // A missing key is written back as 0, so the key exists from then on. A stored number out of
  // range, such as 16, is played as 0 but left unchanged in the preferences.
  if (prefs.has_key(kTransferMissionValue.name)) {
    choose_mission = mission::usable_mission_number(prefs.get_int(kTransferMissionValue.name));
  } else {
    choose_mission = 0;
    prefs.set_int(kTransferMissionValue.name, 0);
  }
  choose_mission_title = prefs.has_key(kTransferMissionValueTitle.name)
                             ? prefs.get_string(kTransferMissionValueTitle.name)
                             : std::string(kTransferMissionValueTitle.string_default);

  // The number is never negative here, so only the upper bound is tested. A scene list shorter
  // than the mission table gives null, and the player then stays where the scene put them.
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

  // The draw below leaves out its upper bound, so five points give indices 0 to 3, and a single
  // point would leave nothing to draw from.
  const int points = static_cast<int>(grab_all_AllWeaponSpawnPoints.size());
  if (points < 2) {
    if (!grab_all_Items.empty())
      engine::log::warning("missionMenu: fewer than two item spawn points; the level's items stay where they are");
    return;
  }
  engine::Random& random = engine()->random();
  // Each item draws on its own, so two items can land on the same point.
  for (engine::SceneObject* item : grab_all_Items) {
    // The last spawn point is never drawn.
    const int k = random.range(0, points - 1);
    item->transform().set_position(grab_all_AllWeaponSpawnPoints[k]->transform().position() +
                                   engine::Vec3{0, kItemDropHeight, 0});
    if (auto* pickup = item->get_component<WeaponPickup>()) pickup->set_random_color();
  }
}

// The save component's rank wins, then the vitals' rank, then 1. The result depends on when this
// is called: before the profile is loaded, the save component does not yet hold the profile's
// rank.
int missionMenu::profile_rank() {
  if (sli) return sli->Rank;
  return playerStatsz ? playerStatsz->rank : 1;
}

// The order matters: create_enemies() reads the counters, place_enemies() walks what it created,
// and frame_play() takes counters that are all 0 as a win, so start_game must not be raised before
// they are filled. For mission 0 at rank 12 this gives 12 / 5 + 1 = 3 walkers, 12 × 37 = 444 EXP
// and 12 × 13 = 156 money.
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
  // The same k serves as kind, template index and row of kKinds, so all_enemies must keep the
  // order of the Kind values.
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
      // The agent stays off until place_enemies() has moved the copy to its spawn point.
      world.set_agent_enabled(copy, false);
      created_enemies.emplace_back(&copy);
    }
  }
}

// Distances are measured from the mission's point, or from the origin if the scene has none. Too
// few spawn points end the method before any agent is switched on.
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
    // The handles are weak, so an enemy that no longer exists comes back as null and is skipped.
    if (!enemy) continue;
    // Redraw until far enough, as the level promises; a level that breaks the promise gets the
    // farthest point seen instead of an endless loop.
    int best = -1;
    // Starting below any real distance makes the first draw set best, so best is a valid index
    // after the loop. With draws at 30, 45, 20 and 62, best moves to 30, then 45, ignores 20, and
    // 62 ends the search.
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
    // The position is set before the agent is enabled, so navigation begins at the spawn point and
    // not where the template stood.
    enemy->transform().set_position(grab_all_AllEnemySpawnPoints[best]->transform().position());
    world.set_agent_enabled(*enemy, true);
  }
}

// Returns a reference so that callers can write the field as well as read it. The return after the
// switch is reached only by a value outside the enum.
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

// The order must match the Kind values, because the objective list indexes this array by kind.
mission::Counters missionMenu::counters() const {
  return {num_zombiewalker, num_zombiecrawler, num_armsdealer, num_zombiedog, num_zombiesoldier, num_zombierunner};
}

// Covers the raw pointers and the vectors of them. The weak handles in created_enemies, the rank
// icon textures and the plain values are not passed, so a new raw pointer field needs its own line
// here.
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
