// The weapon colour table and which parts of each model take the colour.
#include <gtest/gtest.h>

#include <map>

#include "engine/render/mesh_renderer.h"
#include "engine/util/random.h"
#include "support/loadout_world.h"
#include "game/loadout/weapon_colors.h"
#include "game/loadout/weapon_paint.h"

namespace {

using loadout_testing::LoadoutWorld;
using game::Color8;

// Equal entries share one key in the map, so ten keys mean the two repeated colours plus eight
// that differ from them.
TEST(WeaponColors, TheTableHoldsFourWarmWhitesFourDarkGreysAndEightOthers) {
  std::map<std::tuple<int, int, int>, int> count;
  for (Color8 c : game::kWeaponColors) {
    EXPECT_EQ(c.a, 255);
    ++count[{c.r, c.g, c.b}];
  }
  EXPECT_EQ((count[{255, 255, 225}]), 4);
  EXPECT_EQ((count[{58, 58, 58}]), 4);
  EXPECT_EQ(count.size(), 10u);
  // Positions count as well as contents, because the pickup test below takes entry 9 by its index
  // as its marker colour.
  EXPECT_EQ(game::kWeaponColors[11], (Color8{58, 58, 58, 255}));
  EXPECT_EQ(game::kWeaponColors[9], (Color8{212, 46, 183, 255}));
}

TEST(WeaponColors, DrawsStayInsideTheTable) {
  // The fixed seed makes the 2000 draws repeatable, so the check that all ten distinct colours
  // turn up cannot fail by chance on one run and pass on the next.
  engine::Random random(5);
  std::map<std::tuple<int, int, int>, int> seen;
  for (int i = 0; i < 2000; ++i) {
    Color8 c = game::random_weapon_color(random);
    auto it = std::find(game::kWeaponColors.begin(), game::kWeaponColors.end(), c);
    ASSERT_NE(it, game::kWeaponColors.end());
    ++seen[{c.r, c.g, c.b}];
  }
  EXPECT_EQ(seen.size(), 10u);  // every colour comes up
}

TEST(WeaponColors, ConvertingToEightBitsRoundsAndClamps) {
  // Each channel is scaled by 255 and rounded to the nearest: 0.5 gives 127.5 and so 128, while
  // 0.2 gives 51 and 0.8 gives 204.
  EXPECT_EQ(game::to_color8({0.2f, 0.5f, 0.8f, 1}), (Color8{51, 128, 204, 255}));
  // Below range becomes 0, above range 255, and a NaN 0. The alpha of 0.88235295 is 225 / 255 and
  // comes back as 225.
  EXPECT_EQ(game::to_color8({-1, 2, std::nanf(""), 0.88235295f}), (Color8{0, 255, 0, 225}));
  EXPECT_EQ(game::to_color8(game::to_color({204, 53, 53, 255})), (Color8{204, 53, 53, 255}));
}

class WeaponPaintTest : public LoadoutWorld {
 protected:
  void SetUp() override { open(kMission); }
  // An object without a renderer reports -1 in every channel, which no table colour can equal, so
  // it counts as unpainted instead of crashing the test.
  static engine::Color color_of(const engine::SceneObject& o) {
    const auto* r = o.get_component<engine::MeshRenderer>();
    return r ? r->material().color() : engine::Color{-1, -1, -1, -1};
  }
};

TEST_F(WeaponPaintTest, EachPickupPaintsItsListedChildren) {
  struct Case {
    std::string_view weapon;
    std::vector<std::size_t> painted;  // children; empty: the object itself
  };
  const Case cases[] = {
      {"AR15", {1, 3, 4, 5, 6, 7}}, {"SCAR", {1}}, {"Bat", {}}, {"Glock", {0, 1, 2}}, {"M82A1", {1}},
  };
  const engine::Color pink = game::to_color(game::kWeaponColors[9]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    game::WeaponPickup& p = world_pickup(c.weapon);
    p.set_color_full(game::kWeaponColors[9]);
    EXPECT_EQ(p.chosen_color, pink);
    if (c.painted.empty()) {
      EXPECT_EQ(color_of(p.object()), pink);
      continue;
    }
    // Every child is checked in both directions: a listed one must be pink and an unlisted one
    // must not. For the AR15 this means children 0 and 2 have to keep their own colour.
    for (std::size_t i = 0; i < p.object().child_count(); ++i) {
      const bool listed = std::find(c.painted.begin(), c.painted.end(), i) != c.painted.end();
      EXPECT_EQ(color_of(*p.object().child(i)) == pink, listed) << "child " << i;
    }
  }
}

TEST_F(WeaponPaintTest, PaintingOneCopyLeavesTheOthersAlone) {
  game::WeaponPickup& a = world_pickup("SCAR");
  game::WeaponPickup& b = world_pickup("SCAR");
  a.set_color_full(game::kDarkGrey);
  b.set_color_full(game::kWarmWhite);
  // Read only after b has been painted, so a material shared by the two copies would show warm
  // white here instead of a's dark grey.
  EXPECT_EQ(color_of(*a.object().child(1)), game::to_color(game::kDarkGrey));
  EXPECT_EQ(color_of(*catalogue_pickup("SCAR").object().child(1)) == game::to_color(game::kDarkGrey), false);
}

TEST_F(WeaponPaintTest, EachHeldWeaponPaintsItsListedParts) {
  struct Case {
    std::string_view weapon;
    std::vector<std::string_view> parts;
  };
  const Case cases[] = {
      {"SCAR", {"Body"}},
      {"M82A1", {"Receiver", "Handguard", "Stock", "Bipod", "ScopeBody"}},
      {"AR15", {"Handguard", "StockShell"}},
      {"Glock", {"Slide", "Frame", "Grip"}},
      {"Bat", {"Barrel"}},
      {"Knife", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    // The knife is taken straight from the rig, and its empty list says that it has no part to
    // paint.
    kit::Weapon* w = c.weapon == "Knife" ? rig.held.knife : held(c.weapon);
    std::vector<std::string_view> names;
    for (engine::SceneObject* part : game::weapon_paint_parts(w->object())) {
      names.push_back(part->name);
      EXPECT_NE(part->get_component<engine::MeshRenderer>(), nullptr);
    }
    // Comparing vectors checks the order of the parts as well as their names, so reordering the
    // result fails too.
    EXPECT_EQ(names, c.parts);
  }
}

TEST_F(WeaponPaintTest, ARandomColourComesFromTheTable) {
  game::WeaponPickup& p = world_pickup("Glock");
  for (int i = 0; i < 20; ++i) {
    p.set_random_color();
    // The pickup keeps its colour as floats. Rounding back to eight bits recovers the exact table
    // entry, as 204 goes to 0.8 and back to 204, so the search can compare for equality.
    const Color8 c = game::to_color8(p.chosen_color);
    EXPECT_NE(std::find(game::kWeaponColors.begin(), game::kWeaponColors.end(), c), game::kWeaponColors.end());
    EXPECT_EQ(color_of(*p.object().child(0)), p.chosen_color);
  }
}

TEST_F(WeaponPaintTest, AModelWithoutItsPartsIsLeftUnpaintedWithAWarning) {
  // The object carries the name of an AR15 pickup but has no children, so none of the parts listed
  // for that model can be found. Painting must then return normally and leave a warning.
  engine::SceneObject& bare = engine_.current_scene()->create_object("AR15 item pickup");
  auto& p = bare.add_component<game::WeaponPickup>();
  engine::log::Capture log;
  p.set_color_full(game::kDarkGrey);
  EXPECT_GE(log.count(engine::log::Level::warning, "unpainted"), 1u);
}

}  // namespace
