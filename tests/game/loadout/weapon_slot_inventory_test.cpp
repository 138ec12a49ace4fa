// The slot views of the inventory page.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/loadout/loadout_world.h"
#include "game/loadout/weapon_slot_inventory.h"

namespace {

using loadout_testing::LoadoutWorld;

class SlotViewTest : public LoadoutWorld {
 protected:
  void SetUp() override {
    open(kHub);
    engine::Scene& s = *engine_.current_scene();
    engine::GameObject& view_obj = rig.slot1->object();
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

}  // namespace
