// The catalogues fit the rules the loadout relies on.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/collider.h"
#include "support/loadout_world.h"

namespace {

using loadout_testing::LoadoutWorld;

TEST_F(LoadoutWorld, EveryFirearmHasAmmunitionAndEveryPickupItsHeldWeapon) {
  open(kMission);
  ASSERT_GE(rig.items.size(), 8u);
  // The loop further down indexes the pickups by position, so a wrong count has to stop the test
  // here.
  ASSERT_EQ(rig.pickups.size(), 5u);
  std::set<std::string> titles;
  for (const game::Item* item : rig.items) {
    // insert reports false in second when the title is already in the set. Titles have to be
    // unique because tests look items up by them.
    EXPECT_TRUE(titles.insert(item->title).second) << "two entries titled " << item->title;
    EXPECT_NE(item->icon, nullptr) << item->title;
    EXPECT_EQ(item->object().tag, "Item");
  }
  for (std::string_view t : {"Water Bottle", "Canned Beans", "First Aid Kit", "Bandages", "Grenade"})
    EXPECT_TRUE(titles.count(std::string(t))) << t;
  EXPECT_EQ(catalogue_item("Grenade").id, game::kGrenadeId);

  // Both lists run in the order of rig.pickups; entry i of each describes the same weapon, so they
  // must be changed together.
  const std::vector<std::string> names{"AR15", "SCAR", "Bat", "Glock", "M82A1"};
  const std::vector<std::string> pickup_names{"AR15 item pickup", "SCAR pickup", "Bat", "Glock pickup", "M82A1 pickup"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const game::WeaponPickup& p = *rig.pickups[i];
    EXPECT_EQ(p.weaponNameToEquip, names[i]);
    EXPECT_EQ(p.object().name, pickup_names[i]);
    const kit::Weapon* w = held(names[i]);
    ASSERT_NE(w, nullptr) << names[i];
    EXPECT_EQ(w->object().name, w->weaponName);
    // Other kinds need no ammunition, so they skip both the search and the round count below.
    if (w->kind != kit::WeaponKind::firearm) continue;
    EXPECT_TRUE(std::any_of(rig.items.begin(), rig.items.end(), [&](const game::Item* item) {
      return item->type == game::ItemType::ammo && item->id == w->ammo_item_id;
    })) << "no ammunition for " << names[i];
    EXPECT_GT(p.ammoInWeaponCount, 0);
  }
}

TEST_F(LoadoutWorld, TheUseRayCanHitEveryCatalogueThing) {
  open(kMission);
  auto check = [](const engine::SceneObject& o) {
    const auto* box = o.get_component<engine::BoxCollider>();
    // A fatal check leaves only this lambda, so the objects after a failing one are still looked
    // at.
    ASSERT_NE(box, nullptr) << o.name;
    EXPECT_FALSE(box->is_trigger);
    // The product is 0 when the box is flat along one axis. A cube of side 0.05 passes with
    // 1.25e-4, one of side 0.04 fails with 6.4e-5.
    EXPECT_GT(box->size.x * box->size.y * box->size.z, 1e-4f) << o.name;
  };
  for (const game::Item* item : rig.items) check(item->object());
  for (const game::WeaponPickup* p : rig.pickups) check(p->object());
}

}  // namespace
