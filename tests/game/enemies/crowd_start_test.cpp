// A crowd's first frame on the real mission scene: the friend scan each zombie makes at its start
// finds the zombies that stand around it, however many start together, and each copy starts with
// the scene's player and mission controller.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "content/mission/level_layout.h"
#include "game/enemies/npc_vision.h"
#include "game/enemies/zombie_enemy.h"
#include "support/mission_world.h"

namespace {

using mission_testing::MissionWorld;

TEST_F(MissionWorld, ACrowdsFirstFriendScansFindTheZombiesAroundEach) {
  // The mission's own enemies, placed after they were made (as the set-up does), and a crowd of
  // copies made on the spawn points, as many as make the scans use every kind of query.
  open_mission(12, 40);
  const auto points = content::mission_level::enemy_spawn_points();
  engine::Random& random = engine_.random();
  for (int i = 0; i < 150; ++i) {
    const engine::Vec3 p = points[static_cast<std::size_t>(random.range(0, static_cast<int>(points.size()) - 1))] +
                           engine::Vec3{random.range(-5.0f, 5.0f), 0, random.range(-5.0f, 5.0f)};
    engine::SceneObject& z = engine_.instantiate(*mm->all_enemies[static_cast<std::size_t>(i % 6)], p, engine::Quat{1, 0, 0, 0});
    z.set_active(true);
    mm->created_enemies.emplace_back(&z);
  }
  std::vector<engine::SceneObject*> crowd;
  std::vector<engine::Vec3> at;
  for (auto& h : mm->created_enemies) {
    crowd.push_back(h.get());
    at.push_back(h.get()->transform().position());
  }
  frames(1);  // the starts, each with its scan

  // A capsule stands on its object's origin and is under 2 m tall: one within 50 m of a zombie
  // is its friend, one more than 52 m away is not; between, the exact shape decides.
  int checked = 0;
  for (std::size_t a = 0; a < crowd.size(); ++a) {
    std::set<const game::ZombieEnemy*> friends;
    for (auto& f : crowd[a]->get_component<game::ZombieEnemy>()->friendsList) friends.insert(f.get());
    for (std::size_t b = 0; b < crowd.size(); ++b) {
      if (a == b) continue;
      const float d = glm::distance(at[a], at[b]);
      const bool listed = friends.count(crowd[b]->get_component<game::ZombieEnemy>()) != 0;
      if (d <= 50) {
        EXPECT_TRUE(listed) << a << " misses " << b << " at " << d << " m";
      } else if (d > 52) {
        EXPECT_FALSE(listed) << a << " lists " << b << " at " << d << " m";
      }
      checked += d <= 50 ? 1 : 0;
    }
  }
  EXPECT_GT(checked, 1000) << "a crowd close enough to have friends";
}

TEST_F(MissionWorld, ACopyStartsWithTheScenesPlayerAndMenuWithOrWithoutThemOnItsTemplate) {
  open_mission(12, 40);
  ASSERT_FALSE(mm->created_enemies.empty());
  engine::SceneObject& kept = *mm->all_enemies[0];
  // A template that carries nothing: its copy finds the player by tag and the menu by type.
  engine::SceneObject& bare = engine_.instantiate(kept);
  bare.set_active(false);
  auto& bare_zombie = *bare.get_component<game::ZombieEnemy>();
  bare_zombie.player = nullptr;
  bare_zombie.mm = nullptr;
  bare.get_component_in_children<game::NPCVision>(true)->player = nullptr;
  engine::SceneObject& from_bare = engine_.instantiate(bare, {-80, -2.2f, -60}, engine::Quat{1, 0, 0, 0});
  from_bare.set_active(true);
  frames(1);

  std::vector<engine::SceneObject*> starters{mm->created_enemies[0].get(), &from_bare};
  for (engine::SceneObject* o : starters) {
    const auto& z = *o->get_component<game::ZombieEnemy>();
    EXPECT_TRUE(z.started()) << o->name;
    EXPECT_EQ(z.player, &player->transform()) << o->name;
    EXPECT_EQ(z.mm, mm) << o->name;
    EXPECT_EQ(o->get_component_in_children<game::NPCVision>(true)->player, &player->transform()) << o->name;
  }
}

}  // namespace
