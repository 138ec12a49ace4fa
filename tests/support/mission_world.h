#pragma once
// The real mission scene, headless, on a throw-away data folder with a fixed seed and frame
// time, on the engine's physics; navigation is the stand-in of fake_enemy_world.h, so enemies
// can be placed, hit, watched and killed frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/mission/mission_level.h"
#include "content/mission/mission_scene.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/persist/json_record.h"
#include "engine/util/log.h"
#include "support/fake_enemy_world.h"
#include "game/enemies/npc_vision.h"
#include "game/enemies/zombie_enemy.h"
#include "game/mission/mission_menu.h"
#include "game/profile/profile_records.h"
#include "kit/vitals.h"
#include "support/headless_world.h"

namespace mission_testing {

class MissionWorld : public testing_support::HeadlessWorld {
 protected:
  static constexpr int kMissionIndex = 2, kHubIndex = 3;

  MissionWorld() {
    engine::log::set_console_level(engine::log::Level::error);
    engine_.scene_table().add(kMissionIndex, "Mission", content::build_mission);
    engine_.scene_table().add(kHubIndex, "Menu", [](engine::Scene& s) { s.create_object("Hub"); });
    auto w = std::make_unique<enemy_testing::FakeEnemyWorld>(engine_);
    world = w.get();
    world->floor_y = content::mission_level::kGroundY;
    world->nav_half_size = content::mission_level::kHalfSize - 3;
    game::enemies::set_enemy_world(engine_, std::move(w));
  }
  // A saved profile of this rank, EXP and money.
  void save_profile(int rank, int exp, int money = 0) {
    game::PlayerStatsData d;
    d.rank = rank;
    d.expn = exp;
    d.money = money;
    put_file(game::kPlayerFileName, engine::write_record(d));
  }
  // Hands over mission m as the hub does, and opens the scene; its first frame loads the profile
  // and places the enemies.
  void open_mission(int m, int rank = 1, int exp = 0) {
    save_profile(rank, exp);
    engine_.prefs().set_int("transfer_mission_value", m);
    engine_.prefs().set_string("transfer_mission_value_title", "  Test Mission  ");
    open();
  }
  void open() {
    if (world) world->agents.clear();  // objects of an earlier scene are gone; their addresses come back
    engine_.open_scene(kMissionIndex);
    frames(1);
    mm = engine_.find_component<game::missionMenu>();
    ASSERT_NE(mm, nullptr);
    vitals = engine_.find_component<kit::PlayerVitals>();
    ASSERT_NE(vitals, nullptr);
    player = engine_.find_with_tag("Player");
  }
  double run_until(const std::function<bool()>& done, double max_seconds) {
    double t = 0;
    while (!done() && t < max_seconds) {
      engine_.run_frame(kDt);
      t += kDt;
    }
    return t;
  }

  game::ZombieEnemy& zombie(std::size_t i) {
    engine::SceneObject* o = mm->created_enemies.at(i).get();
    return *o->get_component<game::ZombieEnemy>();
  }
  // Kills every created enemy (each dies in its next frame).
  void kill_all() {
    for (auto& h : mm->created_enemies)
      if (auto* o = h.get()) o->get_component<game::ZombieEnemy>()->ApplyHit(10000);
  }
  // Puts the zombie at `at` facing `facing` (degrees of yaw), and the player at `player_at`.
  void stage(game::ZombieEnemy& z, engine::Vec3 at, float facing, engine::Vec3 player_at) {
    z.transform().set_position(at);
    z.transform().set_euler_angles({0, facing, 0});
    player->transform().set_position(player_at);
  }

  enemy_testing::FakeEnemyWorld* world = nullptr;
  game::missionMenu* mm = nullptr;
  kit::PlayerVitals* vitals = nullptr;
  engine::SceneObject* player = nullptr;
};

}  // namespace mission_testing
