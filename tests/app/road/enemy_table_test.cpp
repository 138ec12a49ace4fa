// The mission played twice in one run: what the first mission's zombies asked of the navigation
// is never taken for a zombie of the second, even one made at the same address.
#include <gtest/gtest.h>

#include <set>

#include "app/road/mission_play.h"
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
    if (engine::SceneObject* o = z.get(); o && game::enemies::remembers_destination(world, *o)) asked_before.insert(o);
  ASSERT_FALSE(asked_before.empty()) << "no zombie of the first mission asked for a destination";

  // Back to the hub, then the same mission again: the first crowd is gone and a new one made.
  ASSERT_TRUE(engine_.open_scene(content::kHub));
  frames(2);
  ASSERT_TRUE(engine_.open_scene(content::kMission));
  frames(1);
  mm = engine_.find_component<game::missionMenu>();
  ASSERT_NE(mm, nullptr);
  ASSERT_FALSE(mm->created_enemies.empty());
  // Nothing the new scene made, a new zombie or anything else where an old zombie may have
  // lived, starts with an old destination: the table answers for an object only while the very
  // object it was asked for lives.
  engine_.for_each_object([&](engine::SceneObject& o) {
    EXPECT_FALSE(game::enemies::remembers_destination(world, o)) << o.name << " holds a destination it never asked for";
  });

  // And the new crowd is planned afresh: its zombies ask and keep their own destinations.
  seconds(25);
  int asked_now = 0;
  for (const auto& z : mm->created_enemies)
    if (engine::SceneObject* o = z.get(); o && game::enemies::remembers_destination(world, *o)) ++asked_now;
  EXPECT_GT(asked_now, 0);
}

}  // namespace
}  // namespace road
