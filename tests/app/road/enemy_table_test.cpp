// The mission played twice in one run: what the first mission's zombies asked of the navigation
// is never taken for a zombie of the second, even one made at the same address.
#include <gtest/gtest.h>

#include <set>

#include "support/mission_play.h"
#include "game/enemies/enemy_world.h"
#include "game/enemies/enemy_world_engine.h"

namespace road {
namespace {

TEST_F(MissionPlay, ASecondMissionsZombiesInheritNothingFromTheFirst) {
  enter({.weapon1 = "AR15", .rounds1 = 30});
  // Long enough for the crowd to pick wander spots and come for the player.
  seconds(25);
  game::enemies::EnemyWorld& world = game::enemies::enemy_world(engine_);
  std::set<const engine::SceneObject*> asked_before;
  for (const auto& z : mm->created_enemies)
    if (engine::SceneObject* o = z.get(); o && game::enemies::remembers_destination(world, o)) asked_before.insert(o);
  ASSERT_FALSE(asked_before.empty()) << "no zombie of the first mission asked for a destination";

  // Back to the hub, then the same mission again: the first crowd is gone and a new one made.
  ASSERT_TRUE(engine_.open_scene(content::kHub));
  frames(2);
  ASSERT_TRUE(engine_.open_scene(content::kMission));
  frames(1);
  mm = engine_.find_component<game::missionMenu>();
  ASSERT_NE(mm, nullptr);
  ASSERT_FALSE(mm->created_enemies.empty());
  // The table is keyed by address: whatever is made where a first-mission zombie lived (the
  // allocator may hand its memory to a new zombie) must not find that zombie's destination.
  for (const engine::SceneObject* gone : asked_before)
    EXPECT_FALSE(game::enemies::remembers_destination(world, gone)) << "a dead zombie's address still answers";
  // Nor does anything of the new scene start with one.
  engine_.for_each_object([&](engine::SceneObject& o) {
    EXPECT_FALSE(game::enemies::remembers_destination(world, &o)) << o.name << " holds a destination it never asked for";
  });

  // And the new crowd is planned afresh: its zombies ask and keep their own destinations.
  seconds(25);
  int asked_now = 0;
  for (const auto& z : mm->created_enemies)
    if (engine::SceneObject* o = z.get(); o && game::enemies::remembers_destination(world, o)) ++asked_now;
  EXPECT_GT(asked_now, 0);
}

}  // namespace
}  // namespace road
