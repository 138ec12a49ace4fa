// The weapon loadout: the weapon button, rounds and colours per slot, drops, the hub, queries and
// the painting of the held weapon.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "support/loadout_world.h"
#include "game/loadout/weapon_colors.h"
#include "game/loadout/weapon_paint.h"

namespace {

using loadout_testing::LoadoutWorld;

const engine::Color kRed = game::to_color(game::kWeaponColors[1]);
const engine::Color kBlue = game::to_color(game::kWeaponColors[6]);

class WeaponManagerTest : public LoadoutWorld {
 protected:
  void SetUp() override { open(kMission); }

  // Takes a world pickup into slot n the way the use ray does.
  game::WeaponPickup& take(std::string_view weapon, int rounds, engine::Color color, int n) {
    game::WeaponPickup& p = world_pickup(weapon);
    p.ammoInWeaponCount = rounds;
    p.chosen_color = color;
    (n == 1 ? rig.save->weapon1_Ammo : rig.save->weapon2_Ammo) = rounds;
    // Rounds and colour are in the pickup and in the save before the weapon is stored and
    // equipped, so both sources agree by then.
    rig.save->set_slot_color(n, color);
    p.add_weapon_to_inventory(n);
    p.equipnewpikcup(n);
    p.object().set_active(false);
    // The button goes to the slot that is not the current one: after a take into slot 1 the next
    // press leads to slot 2, and the other way round.
    rig.manager->weapon_prime1 = n == 1;
    return p;
  }
  // Gives the first active weapon, or null when none is shown, as in the hub.
  kit::Weapon* in_hand() const {
    for (kit::Weapon* w : rig.manager->weapons)
      if (w->object().active_self()) return w;
    return nullptr;
  }
  engine::Color painted(const kit::Weapon& w) const {
    auto parts = game::weapon_paint_parts(w.object());
    // An empty list is reported as a failure, yet a default colour is still returned so that
    // nothing reads a first part that is not there.
    EXPECT_FALSE(parts.empty());
    return parts.empty() ? engine::Color{} : parts[0]->get_component<engine::MeshRenderer>()->material().color();
  }
};

TEST_F(WeaponManagerTest, AMissionStartsWithTheKnifeInHand) {
  EXPECT_EQ(in_hand(), rig.held.knife);
  EXPECT_EQ(rig.ammo_text->text, "") << "a melee weapon shows no count";
  EXPECT_EQ(rig.weapon_text->text, "Knife");
  EXPECT_EQ(rig.manager->weapons.size(), 7u);  // knife, five catalogue weapons, grenade
}

TEST_F(WeaponManagerTest, WithBothSlotsEmptyTheButtonShowsEachEmptySlotWithTheKnife) {
  rig.manager->ChangeWeaponMobile(false);
  EXPECT_EQ(rig.weapon_text->text, "Empty Slot 1");
  EXPECT_EQ(rig.ammo_text->text, "-------------------\nEmpty Slot 1\n------------------");
  EXPECT_EQ(in_hand(), rig.held.knife);
  // The index stays at 0 while the knife is in hand, even though the text names slot 1. With a
  // weapon in the slot it is the slot number.
  EXPECT_EQ(rig.manager->switchSlotIndex, 0);
  rig.manager->ChangeWeaponMobile(false);
  EXPECT_EQ(rig.weapon_text->text, "Empty Slot 2");
  EXPECT_EQ(in_hand(), rig.held.knife);
  rig.manager->ChangeWeaponMobile(false);
  EXPECT_EQ(rig.weapon_text->text, "Empty Slot 1");
}

TEST_F(WeaponManagerTest, OneModelInBothSlotsKeepsEachSlotsRoundsAndColour) {
  take("AR15", 12, kRed, 1);
  take("AR15", 30, kBlue, 2);
  // One held model serves both slots, so its rounds and paint have to be swapped at each change of
  // slot.
  kit::Weapon* ar15 = held("AR15");
  rig.manager->weapon_prime1 = false;

  rig.manager->ChangeWeaponMobile(false);  // slot 1
  EXPECT_EQ(in_hand(), ar15);
  EXPECT_EQ(ar15->currentAmmo, 12);
  EXPECT_EQ(painted(*ar15), kRed);
  ar15->currentAmmo = 10;  // two shots

  rig.manager->ChangeWeaponMobile(false);  // slot 2
  EXPECT_EQ(ar15->currentAmmo, 30);
  EXPECT_EQ(painted(*ar15), kBlue);
  // Leaving slot 1 writes the 10 rounds to the save, and coming back reads them from there.
  // Without that write the slot would return with its first 12.
  EXPECT_EQ(rig.save->weapon1_Ammo, 10);

  rig.manager->ChangeWeaponMobile(false);  // slot 1 again
  EXPECT_EQ(ar15->currentAmmo, 10);
  EXPECT_EQ(painted(*ar15), kRed);
  EXPECT_EQ(rig.save->weapon2_Ammo, 30);
}

// The knife in between (a drop, the grenade put away) must not give back rounds already fired,
// and a weapon button press in the hub, where nothing is in hand, must not empty a slot.
TEST_F(WeaponManagerTest, RoundsFiredStayFiredAcrossTheKnife) {
  take("AR15", 12, kRed, 1);
  held("AR15")->currentAmmo = 7;
  // With true the button call goes to the knife instead of the next slot.
  rig.manager->ChangeWeaponMobile(true);
  EXPECT_EQ(in_hand(), rig.held.knife);
  rig.manager->weapon_prime1 = false;
  rig.manager->ChangeWeaponMobile(false);  // slot 1
  // The save started with 12 for this slot, so seeing 12 here would mean that the five fired
  // rounds came back.
  EXPECT_EQ(held("AR15")->currentAmmo, 7);

  open(kHub);
  rig.save->weapon1_Ammo = 20;  // as the store sets it on a purchase
  rig.save->add_weapon_inventory(catalogue_pickup("SCAR"), 1);
  rig.manager->ChangeWeaponMobile(false);
  // No weapon is in hand in the hub, so there is no current count to write back and the 20 bought
  // rounds must stay.
  EXPECT_EQ(rig.save->weapon1_Ammo, 20);
}

TEST_F(WeaponManagerTest, WithSlotOneFreeAWeaponGoesThereAndTheNextPressGoesToSlotTwo) {
  take("Glock", 17, kRed, 2);
  // Only slot 2 is taken, so the free one is the lower slot and not the one after the last filled.
  ASSERT_EQ(rig.save->which_slot_is_free(), 1);
  take("SCAR", 20, kBlue, rig.save->which_slot_is_free());
  EXPECT_EQ(rig.manager->slots[1].storedWeapon, held("SCAR"));
  EXPECT_EQ(in_hand(), held("SCAR"));
  rig.manager->ChangeWeaponMobile(false);
  EXPECT_EQ(in_hand(), held("Glock"));
  EXPECT_EQ(rig.manager->which_slot_int(), 3);
  EXPECT_FALSE(rig.save->is_weapon_empty());
}

TEST_F(WeaponManagerTest, DroppingSlotOneSendsTheNextPressToSlotTwo) {
  rig.camera->transform().set_euler_angles({0, 90, 0});
  // The pickup is kept by reference because the same object has to return to the world when its
  // slot is dropped.
  game::WeaponPickup& scar = take("SCAR", 20, kRed, 1);
  take("Glock", 17, kBlue, 2);
  // Slot 2 was taken last, so this press leads to slot 1 and puts the SCAR in hand before it is
  // dropped.
  rig.manager->ChangeWeaponMobile(false);  // slot 1, the SCAR
  held("SCAR")->currentAmmo = 7;

  rig.manager->DropWeaponFromSlot(1);
  EXPECT_TRUE(rig.manager->slots[1].free());
  EXPECT_TRUE(scar.object().active_self());
  // The pickup takes over the 7 rounds left in the weapon, not the 20 it was taken with.
  EXPECT_EQ(scar.ammoInWeaponCount, 7);
  EXPECT_NEAR(scar.object().transform().position().x, 0.5f, 1e-4f);
  EXPECT_EQ(in_hand(), rig.held.knife);
  EXPECT_EQ(rig.weapon_text->text, "Empty Slot 1");

  // The dropped slot still counts as the current one, so the press moves on to slot 2 and does not
  // show the empty slot 1 again.
  rig.manager->ChangeWeaponMobile(false);
  EXPECT_EQ(in_hand(), held("Glock"));
  EXPECT_EQ(rig.manager->switchSlotIndex, 2);
}

TEST_F(WeaponManagerTest, TheStoreSaleEmptiesTheSlotAndShowsItsPickupAgain) {
  game::WeaponPickup& scar = take("SCAR", 20, kRed, 1);
  held("SCAR")->currentAmmo = 5;
  // Unlike DropWeaponFromSlot, this leaves the hand alone: the SCAR stays shown and no knife takes
  // its place.
  rig.manager->DropWeaponSlotFromStore(1);
  EXPECT_TRUE(rig.manager->slots[1].free());
  EXPECT_TRUE(scar.object().active_self());
  EXPECT_EQ(scar.ammoInWeaponCount, 5);
  EXPECT_EQ(in_hand(), held("SCAR"));  // nothing else changes
}

TEST_F(WeaponManagerTest, AWeaponNameNoHeldWeaponCarriesLeavesTheSlotEmpty) {
  engine::SceneObject& odd = engine_.current_scene()->create_object("Odd pickup");
  auto& pickup = odd.add_component<game::WeaponPickup>();
  pickup.weaponNameToEquip = "Crossbow";
  pickup.add_weapon_to_inventory(1);
  EXPECT_TRUE(rig.manager->slots[1].free());
  // The slot becomes the active one even though no weapon was found for it, so activeSlot alone
  // does not say that a slot is filled.
  EXPECT_EQ(rig.manager->activeSlot, 1);
  rig.manager->ChangeWeaponMobile(false);
  EXPECT_EQ(rig.weapon_text->text, "Empty Slot 1");
}

TEST_F(WeaponManagerTest, QueriesGoOverTheSlotsInOrder) {
  // The result tells which slot can take a weapon: 1 when slot 1 is free, 2 when only slot 2 is,
  // and 3 when both are taken.
  EXPECT_EQ(rig.manager->which_slot_int(), 1);
  EXPECT_EQ(rig.manager->FindEquipedSlot(), &rig.manager->slots[0]);
  // Slot 0 is passed over, so a picked up weapon does not replace the knife.
  EXPECT_EQ(rig.manager->FindFreeSlot(), &rig.manager->slots[1]);
  take("M82A1", 10, kRed, 1);
  EXPECT_EQ(rig.manager->which_slot_int(), 2);
  EXPECT_TRUE(rig.manager->IsWeaponAlreadyPicked("M82A1"));
  EXPECT_FALSE(rig.manager->IsWeaponAlreadyPicked("SCAR"));
  EXPECT_EQ(rig.manager->FindWeaponByName("M82A1"), held("M82A1"));
  EXPECT_EQ(rig.manager->FindWeaponByName("Knife"), rig.held.knife);
  // A held SCAR exists, but no slot stores it, and the search covers only the slots.
  EXPECT_EQ(rig.manager->FindWeaponByName("SCAR"), nullptr);
}

TEST_F(WeaponManagerTest, TheHubKeepsTheLoadoutButHoldsNothing) {
  open(kHub);
  EXPECT_TRUE(rig.manager->is_menu);
  EXPECT_EQ(in_hand(), nullptr);
  // Both calls would put the knife in hand or change the display in a mission; in the hub they
  // must leave the hand empty and the text blank.
  rig.manager->ChangeWeaponMobile(true);
  rig.manager->HideAll();
  EXPECT_EQ(in_hand(), nullptr);
  EXPECT_EQ(rig.weapon_text->text, "");
  rig.manager->ChangeWeaponMobile(false);  // an empty slot writes no "Empty Slot" line here
  EXPECT_EQ(rig.weapon_text->text, "");
}

TEST_F(WeaponManagerTest, TheGrenadeHidesTheWeaponAndGivesItBackAfterTheThrow) {
  take("SCAR", 20, kRed, 1);
  rig.manager->ShowGrenade();
  EXPECT_EQ(in_hand(), rig.held.grenade);
  EXPECT_TRUE(rig.manager->grenade_showing());
  // After a throw the weapon held before comes back. Putting the grenade away unthrown, as below,
  // ends with the knife instead.
  rig.manager->UnhideWeaponAfterGrenadeDrop();
  EXPECT_EQ(in_hand(), held("SCAR"));

  rig.manager->ShowGrenade();
  rig.manager->put_grenade_away();  // removed from the inventory before a throw
  EXPECT_EQ(in_hand(), rig.held.knife);
}

TEST_F(WeaponManagerTest, DeathHidesTheWeaponLayerAndRespawnBringsItBack) {
  rig.manager->HideWeaponOnDeath();
  // Death sets the weight of animator layer 1 to 0 and raises the flag; respawn has to undo both,
  // or the arms would stay hidden.
  EXPECT_FLOAT_EQ(rig.holder_animator->layer_weight(1), 0);
  EXPECT_TRUE(rig.holder_animator->get_bool("HideWeapon"));
  rig.manager->UnhideWeaponOnRespawn();
  EXPECT_FLOAT_EQ(rig.holder_animator->layer_weight(1), 1);
  EXPECT_FALSE(rig.holder_animator->get_bool("HideWeapon"));
}

TEST_F(WeaponManagerTest, ReloadingTheProfileWithCurrentWeaponIndexThreeShowsTheStoredSlotAgain) {
  take("Glock", 17, kRed, 1);
  // The value 3 asks the profile load to show the stored slot again, and the load sets it back to
  // 0.
  rig.manager->currentWeaponIndex = 3;
  rig.manager->ChangeWeaponMobile(true);
  // The knife is in hand after the call above, so this index is what names slot 1 as the one to
  // bring back.
  rig.manager->switchSlotIndex = 1;
  rig.save->LoadInventory();
  EXPECT_EQ(rig.manager->currentWeaponIndex, 0);
  EXPECT_EQ(in_hand(), held("Glock"));
}

}  // namespace
