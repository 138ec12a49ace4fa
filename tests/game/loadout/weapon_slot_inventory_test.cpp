// The slot views of the inventory page.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "support/loadout_world.h"
#include "game/loadout/weapon_slot_inventory.h"
#include "game/profile/profile_records.h"

namespace {

using loadout_testing::LoadoutWorld;

class SlotViewTest : public LoadoutWorld {
 protected:
  void SetUp() override {
    open(kHub);
    engine::Scene& s = *engine_.current_scene();
    engine::SceneObject& view_obj = rig.slot1->object();
    view = &view_obj.add_component<game::WeaponSlotInventory>();
    view->slotIndex = 1;
    view->weaponName = &s.create_object("Name").add_component<engine::ui::Text>();
    view->ammoCount = &s.create_object("Rounds").add_component<engine::ui::Text>();
    view->dropButton = &s.create_object("Drop").add_component<engine::ui::Button>();
    view->sellButton = &s.create_object("Sell").add_component<engine::ui::Button>();
    frames(1);
  }
  game::WeaponSlotInventory* view = nullptr;
};

TEST_F(SlotViewTest, AnEmptySlotShowsNothingAndOffersNoButtons) {
  EXPECT_EQ(view->image, rig.slot1);
  EXPECT_EQ(rig.slot1->sprite, nullptr);
  EXPECT_EQ(rig.slot1->color, (engine::Color{0, 0, 0, 0}));
  EXPECT_EQ(view->weaponName->text, "");
  EXPECT_EQ(view->ammoCount->text, "");
  EXPECT_FALSE(view->dropButton->object().active_self());
  EXPECT_FALSE(view->sellButton->object().active_self());
}

TEST_F(SlotViewTest, AnOccupiedSlotShowsItsWeaponAndItsButtons) {
  game::WeaponPickup& glock = world_pickup("Glock");
  glock.ammoInWeaponCount = 11;
  rig.save->set_slot_color(1, {0.2f, 0.4f, 0.6f, 0.3f});
  rig.save->add_weapon_inventory(glock, 1);
  held("Glock")->currentAmmo = 11;
  frames(1);
  EXPECT_EQ(rig.slot1->sprite, held("Glock")->settings.icon);
  EXPECT_EQ(rig.slot1->sprite, glock.icon);  // the same picture as its pickup
  EXPECT_NE(rig.slot1->sprite, nullptr);
  EXPECT_EQ(rig.slot1->color, (engine::Color{0.2f, 0.4f, 0.6f, 1}));  // its own colour, fully opaque
  EXPECT_EQ(view->weaponName->text, "Glock");
  EXPECT_EQ(view->ammoCount->text, "11");
  EXPECT_TRUE(view->dropButton->object().active_self());
  EXPECT_TRUE(view->sellButton->object().active_self());
}

// The hub never takes a weapon in hand, so the held weapon's own count stays 0 after a purchase;
// the view, a sale and the save go by the rounds the store gave the slot.
TEST_F(SlotViewTest, ABoughtWeaponShowsAndKeepsTheRoundsItCameWith) {
  game::WeaponPickup& stock = catalogue_pickup("SCAR");
  stock.ammoInWeaponCount = 20;
  rig.save->weapon1_Ammo = stock.ammoInWeaponCount;  // what the store does before adding it
  rig.save->add_weapon_inventory(stock, 1);
  ASSERT_EQ(held("SCAR")->currentAmmo, 0);
  frames(1);
  EXPECT_EQ(view->ammoCount->text, "20");

  rig.save->SaveInventory();
  EXPECT_NE(file(game::kWeaponFileName).find("\"primaryWeaponAmmo\":20"), std::string::npos);

  rig.manager->DropWeaponSlotFromStore(1);  // sold
  EXPECT_EQ(stock.ammoInWeaponCount, 20);   // the store's own entry keeps its rounds
}

// One model in both slots shares one held weapon: each view shows its own slot's rounds, the
// one in hand its live count.
class SlotViewMissionTest : public LoadoutWorld {
 protected:
  void SetUp() override { open(kMission); }
};

TEST_F(SlotViewMissionTest, EachSlotOfOneModelShowsItsOwnRounds) {
  engine::Scene& s = *engine_.current_scene();
  game::WeaponSlotInventory* views[2];
  for (int i = 0; i < 2; ++i) {
    views[i] = &s.create_object("View").add_component<game::WeaponSlotInventory>();
    views[i]->slotIndex = i + 1;
    views[i]->ammoCount = &s.create_object("Rounds").add_component<engine::ui::Text>();
  }
  for (int n : {1, 2}) {
    game::WeaponPickup& p = world_pickup("AR15");
    p.ammoInWeaponCount = n == 1 ? 12 : 30;
    (n == 1 ? rig.save->weapon1_Ammo : rig.save->weapon2_Ammo) = p.ammoInWeaponCount;
    p.add_weapon_to_inventory(n);
    p.equipnewpikcup(n);
  }
  held("AR15")->currentAmmo = 25;  // slot 2 in hand, five shots fired
  frames(1);
  EXPECT_EQ(views[0]->ammoCount->text, "12");
  EXPECT_EQ(views[1]->ammoCount->text, "25");

  rig.save->SaveInventory();
  const std::string saved = file(game::kWeaponFileName);
  EXPECT_NE(saved.find("\"primaryWeaponAmmo\":12"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"secondaryWeaponAmmo\":25"), std::string::npos) << saved;
}

}  // namespace
