// The minimap on a small scene of its own: a player, a building, and objects with icons.
#include "game/presentation/mini_map.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/minimap.h"
#include "content/ui_parts.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/presentation/mini_map_entity.h"
#include "game/settings/settings.h"
#include "support/headless_world.h"

namespace {

class MiniMapTest : public testing_support::EngineTest {
 protected:
  // A 200-unit map showing 50 m to its rim: 2 canvas units a metre.
  MiniMapTest() {
    // Stands at the origin facing +z, so until a test turns it, +z is up on the map and +x is to
    // the right.
    player = &scene().create_object("Player");
    player->tag = "Player";
    auto& canvas = content::ui_parts::canvas(scene(), "Hud", 0);
    map = &content::build_minimap(canvas, {{0, 1}, {0, 1}, {20, -20}, {200, 200}});
    map->world_radius = 50;
    map->resolution = 64;
  }

  game::MiniMapEntity& entity(const char* name, engine::Vec3 at) {
    auto& o = scene().create_object(name);
    o.transform().set_position(at);
    return o.add_component<game::MiniMapEntity>();
  }
  // Finds the entity's entry among the icons on the map now, or null when it has none; the tests
  // read null as hidden.
  const game::MiniMap::Shown* shown(const game::MiniMapEntity& e) {
    for (const auto& s : map->shown())
      if (s.entity == &e) return &s;
    return nullptr;
  }
  // The icon's offset from the map's centre in canvas units. The entity must have an icon, since
  // the result of shown is used without a check.
  engine::Vec2 icon_at(const game::MiniMapEntity& e) {
    return shown(e)->icon->object().get_component<engine::ui::RectTransform>()->anchored_position;
  }

  engine::SceneObject* player = nullptr;
  game::MiniMap* map = nullptr;
};

TEST_F(MiniMapTest, IconsSitWhereTheirObjectsAreAndTurnWithThePlayer) {
  auto& ahead = entity("Ahead", {0, 0, 10});
  auto& east = entity("East", {20, 0, 0});
  east.size = {24, 18};
  frames(1);
  ASSERT_TRUE(shown(ahead) && shown(east));
  // 10 m ahead at 2 units a metre is 20 up; likewise 20 m east is 40 to the right.
  EXPECT_NEAR(icon_at(ahead).y, 20, 1e-3);
  EXPECT_NEAR(icon_at(east).x, 40, 1e-3);
  EXPECT_EQ(shown(east)->icon->object().get_component<engine::ui::RectTransform>()->size(), engine::Vec2(24, 18));

  player->transform().set_rotation(engine::euler_degrees({0, 90, 0}));  // facing east
  frames(1);
  EXPECT_NEAR(icon_at(east).y, 40, 1e-3) << "turning with the player, what is ahead is up";
  // With the player facing east, north is on the left, so the object 10 m north moves from (0, 20)
  // to (-20, 0).
  EXPECT_NEAR(icon_at(ahead).x, -20, 1e-3);

  game::settings(engine_).set(game::Setting::minimap_north_up, 1);
  frames(1);
  EXPECT_NEAR(icon_at(east).x, 40, 1e-3) << "north up: east stays to the right";
  // The remainder folds the angle into -180 to 180, so 270 and -90 compare equal. A turn to the
  // right is negative about the canvas's z.
  EXPECT_NEAR(std::remainder(map->arrow->transform().local_euler_angles().z, 360.0f), -90, 1e-2) << "and the arrow turns instead";
}

TEST_F(MiniMapTest, BeyondTheRimIconsHideOrHoldToTheBorder) {
  // The rim is 100 units from the centre: 49 m falls at 98 and 51 m at 102, one on each side of
  // it.
  auto& inside = entity("Inside", {0, 0, 49});
  auto& beyond = entity("Beyond", {0, 0, 51});
  auto& held = entity("Held", {0, 0, 80});
  // At 80 m the icon would sit at 160. Clamping brings it back along the same bearing to 100 - 8 =
  // 92.
  held.clampInBorder = true;
  held.clampDist = 8;
  frames(1);
  EXPECT_TRUE(shown(inside)) << "just inside the rim";
  EXPECT_FALSE(shown(beyond)) << "just beyond it";
  ASSERT_TRUE(shown(held));
  EXPECT_NEAR(icon_at(held).y, 100 - 8, 1e-3) << "held clampDist inside the rim";
}

TEST_F(MiniMapTest, ADisabledEntityLosesItsIconAtOnce) {
  auto& zombie = entity("Zombie", {5, 0, 5});
  zombie.rotation = 30;
  // With this off the icon keeps its own fixed angle of 30 whatever way the object faces.
  zombie.rotateWithObject = false;
  frames(1);
  ASSERT_TRUE(shown(zombie));
  EXPECT_NEAR(shown(zombie)->icon->transform().local_euler_angles().z, 30, 1e-2);
  zombie.set_enabled(false);  // what a dying zombie does
  frames(1);
  EXPECT_FALSE(shown(zombie));
  EXPECT_EQ(map->shown().size(), 0u);
}

TEST_F(MiniMapTest, TheLevelsBuildingsAreDrawnAndTheCornersStayClear) {
  auto& building = scene().create_object("Building");
  building.transform().set_position({0, 5, 20});
  building.add_component<engine::BoxCollider>().size = {10, 10, 10};
  auto& kerb = scene().create_object("Kerb");
  kerb.transform().set_position({0, 0.1f, -20});
  // Only 0.2 m high, against 10 m for the building, but with the same footprint, so height alone
  // separates the two.
  kerb.add_component<engine::BoxCollider>().size = {10, 0.2f, 10};
  // This test builds a map of its own once both boxes exist, and the frame below lets it gather
  // and draw them.
  auto& canvas = content::ui_parts::canvas(scene(), "Hud2", 0);
  game::MiniMap& m = content::build_minimap(canvas, {{0, 1}, {0, 1}, {20, -20}, {200, 200}});
  m.world_radius = 50;
  m.resolution = 64;
  frames(1);
  ASSERT_EQ(m.solids.size(), 1u) << "the building, not the kerb";
  const engine::ui::Texture& t = *m.map_image->sprite->texture;
  // 20 m ahead is 0.4 of the radius above the centre: row 32 - 0.4 × 32.
  EXPECT_EQ(t.pixel(32, 19), m.solid);
  // The kerb lies 20 m behind, which is row 32 + 0.4 × 32 ≈ 45, the mirror of the building's row.
  EXPECT_EQ(t.pixel(32, 45), m.ground) << "nothing drawn for the kerb";
  EXPECT_EQ(t.pixel(0, 0).a, 0) << "round: the corners are clear";
}

// A long wall turned across the map is drawn to its far ends, and nothing beside it.
TEST_F(MiniMapTest, ATurnedWallIsDrawnEndToEnd) {
  // One slanted wall, one square to the axes and one slanted the other way, so a drawing that
  // ignores the turn or swaps its direction fails.
  for (float yaw : {30.0f, 90.0f, 135.0f}) {
    SCOPED_TRACE(yaw);
    engine::Scene& s = scene();
    auto& wall = s.create_object("Wall");
    wall.transform().set_position({0, 2, 0});
    wall.transform().set_euler_angles({0, yaw, 0});
    wall.add_component<engine::BoxCollider>().size = {70, 4, 4};
    auto& canvas = content::ui_parts::canvas(s, "WallHud", 0);
    game::MiniMap& m = content::build_minimap(canvas, {{0, 1}, {0, 1}, {20, -20}, {200, 200}});
    m.world_radius = 50;
    m.resolution = 64;
    frames(1);
    const engine::ui::Texture& t = *m.map_image->sprite->texture;
    // Takes a point in the wall's own axes to the texture pixel that shows it. The 200 canvas
    // units span 64 pixels, and rows count downward while map offsets count up, hence the minus.
    // At yaw 90 the point 32 m along the wall is 32 m behind the player: offset -64, row 52.
    auto pixel_at = [&](engine::Vec3 local) {
      const engine::Vec2 off = m.map_offset(wall.transform().transform_point(local));
      return t.pixel(static_cast<int>(32 + off.x * 64 / 200), static_cast<int>(32 - off.y * 64 / 200));
    };
    // The wall reaches 35 m each way, so 32 tests close to its ends without landing on an edge
    // pixel.
    for (float along : {-32.0f, -20.0f, 20.0f, 32.0f}) EXPECT_EQ(pixel_at({along, 0, 0}), m.solid) << along;
    // 8 m to the side is well clear of the wall's half thickness of 2 m, by almost 4 pixels.
    EXPECT_EQ(pixel_at({20, 0, 8}), m.ground);
    EXPECT_EQ(pixel_at({-20, 0, -8}), m.ground);
    // The wall and its map go before the next yaw, and a frame runs to complete it; otherwise the
    // next map could draw the old wall as well.
    engine_.destroy(wall);
    engine_.destroy(canvas);
    frames(1);
  }
}

}  // namespace
