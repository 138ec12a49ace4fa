// The item inventory: room, adding, finding, removing, dropping and the use rules.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "support/loadout_world.h"
#include "kit/interaction_panel.h"
#include "kit/shared_state.h"

namespace {

using loadout_testing::LoadoutWorld;
using engine::log::Level;

class InventoryTest : public LoadoutWorld {
 protected:
  void SetUp() override { open(kMission); }
  // Entry i of the result is slot i of the grid, with null for a free slot, so tests can check
  // where an item lies as well as whether it is carried.
  std::vector<kit::InventoryItem*> grid_items() const {
    std::vector<kit::InventoryItem*> out;
    for (kit::InventorySlot* s : rig.grid->slots) out.push_back(s->item);
    return out;
  }
};

TEST_F(InventoryTest, AFullGridRefusesAnItemAndNothingChanges) {
  // The number of slots takes effect when a scene is opened, so the one SetUp made is replaced.
  options.grid_slots = 2;
  open(kMission);
  game::Item& a = world_item("Bandages");
  game::Item& b = world_item("Water Bottle");
  game::Item& c = world_item("Grenade");
  rig.inventory->GiveItem(a);
  rig.inventory->GiveItem(b);
  EXPECT_FALSE(a.object().active_self());
  // Capturing starts after the first two items are in, which leaves only the lines of the refused
  // grenade in the log.
  engine::log::Capture log;
  rig.inventory->GiveItem(c);
  EXPECT_EQ(carried_titles(), (std::vector<std::string>{"Bandages", "Water Bottle"}));
  EXPECT_EQ(grid_items(), (std::vector<kit::InventoryItem*>{&a, &b}));
  EXPECT_TRUE(c.object().active_self());
  EXPECT_TRUE(log.contains("No free space found"));
  EXPECT_FALSE(log.contains("Added item: Grenade"));
  EXPECT_FALSE(rig.save->is_item_empty());
}

TEST_F(InventoryTest, AddingLogsAndRaisesThePickupEventThenTheInventoryEvent) {
  // Both handlers write into one list, so the check covers their order and that each ran once.
  game::Item& a = world_item("Bandages");
  std::vector<std::string> order;
  a.onPickupEvent.wired.push_back([&] { order.push_back("item"); });
  rig.inventory->onAddItem.push_back([&] { order.push_back("inventory"); });
  engine::log::Capture log;
  rig.inventory->GiveItem(a);
  EXPECT_EQ(order, (std::vector<std::string>{"item", "inventory"}));
  EXPECT_TRUE(log.contains("Added item: Bandages"));
  // CheckForItem answers with the very item or null, so comparing addresses tells apart two items
  // with the same title.
  EXPECT_EQ(rig.inventory->CheckForItem(a), &a);
  EXPECT_TRUE(rig.inventory->CheckIfItemExist("Bandages"));
  EXPECT_FALSE(rig.inventory->CheckIfItemExist("bandages"));  // titles match exactly
}

TEST_F(InventoryTest, RemovalByTitleTakesTheItemAddedFirst) {
  // The two objects share a title, so only the order in which they were added decides which one
  // goes.
  game::Item& first = world_item("Bandages");
  game::Item& second = world_item("Bandages");
  rig.inventory->GiveItem(first);
  rig.inventory->GiveItem(second);
  rig.inventory->RemoveItem("Bandages", true);
  ASSERT_EQ(rig.inventory->characterItems, std::vector<game::Item*>{&second});
  EXPECT_EQ(grid_items()[0], nullptr);
  // The second item keeps slot 1: the grid leaves a gap where an item was and does not move the
  // others up.
  EXPECT_EQ(grid_items()[1], &second);
  EXPECT_FALSE(first.object().active_self());
}

TEST_F(InventoryTest, ADroppedItemLandsHalfAMetreInFrontOfTheCameraAndAHiddenOneStaysHidden) {
  // A yaw of 90 degrees turns the view from +z to +x, so the half metre has to show up in x while
  // z stays 0. The 1.6 in y is the camera height.
  rig.camera->transform().set_euler_angles({0, 90, 0});  // looking along +x
  game::Item& dropped = world_item("Canned Beans");
  game::Item& kept = world_item("Water Bottle");
  rig.inventory->GiveItem(dropped);
  rig.inventory->GiveItem(kept);
  engine::log::Capture log;
  // The flag says whether the item stays hidden: false puts it back into the world, true only
  // takes it off the list. Both log the removal.
  rig.inventory->RemoveItem(dropped, false);
  rig.inventory->RemoveItem(kept, true);
  EXPECT_TRUE(dropped.object().active_self());
  const engine::Vec3 at = dropped.object().transform().position();
  EXPECT_NEAR(at.x, 0.5f, 1e-4f);
  EXPECT_NEAR(at.y, 1.6f, 1e-4f);
  EXPECT_NEAR(at.z, 0.0f, 1e-4f);
  EXPECT_FALSE(kept.object().active_self());
  EXPECT_TRUE(rig.inventory->characterItems.empty());
  EXPECT_EQ(log.count(Level::info, "Remove item: "), 2u);

  // Neither item nor a grenade is carried now. Removal by item, by title and by slot each log one
  // line and change nothing.
  rig.inventory->RemoveItem(kept, true);
  rig.inventory->RemoveItem("Grenade", true);
  rig.inventory->RemoveItembyID2(kept, 0);
  EXPECT_EQ(log.count(Level::info, "No item found"), 3u);
}

TEST_F(InventoryTest, RemovingBySlotDropsNothingAndClearsThatSlot) {
  game::Item& a = world_item("Bandages");
  rig.inventory->GiveItem(world_item("Water Bottle"));
  rig.inventory->GiveItem(a);
  engine::log::Capture log;
  // The index counts from 0 and the bandages were added second, hence slot 1. Unlike RemoveItem,
  // this way writes no "Remove item: " line.
  rig.inventory->RemoveItembyID2(a, 1);
  EXPECT_EQ(carried_titles(), std::vector<std::string>{"Water Bottle"});
  EXPECT_EQ(grid_items()[1], nullptr);
  EXPECT_FALSE(a.object().active_self());
  EXPECT_FALSE(log.contains("Remove item: "));
}

TEST_F(InventoryTest, NothingIsLoggedWhenDebugIsOff) {
  rig.inventory->debug = false;
  engine::log::Capture log;
  rig.inventory->GiveItem(world_item("Bandages"));
  rig.inventory->RemoveItem("Bandages", false);
  // Counting without a text takes in every info line, so neither the adding nor the removing may
  // write one.
  EXPECT_EQ(log.count(Level::info), 0u);
}

struct UseCase {
  std::string_view title;
  // A pointer to a member lets one loop set and read a different vital for each row.
  int kit::PlayerVitals::*vital;
  std::string_view restored, full;
};

TEST_F(InventoryTest, AVitalItemIsUsedBelowFullAndKeptAtFull) {
  const UseCase cases[] = {
      {"First Aid Kit", &kit::PlayerVitals::health, "Health Restored", "Health Full"},
      {"Bandages", &kit::PlayerVitals::health, "Health Restored", "Health Full"},
      {"Canned Beans", &kit::PlayerVitals::satiety, "Hunger Restored", "Hunger Full"},
      {"Water Bottle", &kit::PlayerVitals::hydratation, "Hydration Restored", "Hydration Full"},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Each row gets a fresh scene, so the notice text, its colour and its animation state cannot
    // be left over from the row before.
    open(kMission);
    game::Item& item = world_item(c.title);
    rig.inventory->GiveItem(item);

    // 100 counts as full: the use is refused, the item stays carried and the notice turns red.
    // With 99, one point less, the same item is accepted further down.
    rig.vitals->*c.vital = 100;
    rig.inventory->UseItem(item, false);
    EXPECT_EQ(rig.inventory->CheckForItem(item), &item);
    EXPECT_EQ(rig.vitals->*c.vital, 100);
    EXPECT_EQ(rig.notice_text->text, c.full);
    EXPECT_EQ(rig.notice_text->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(rig.notice->get_bool("show"));
    // The test runs no frame after the use, so the notice has to reach this state within the
    // UseItem call itself.
    EXPECT_EQ(rig.notice->current_state_name(), "fadeout");

    rig.vitals->*c.vital = 99;
    rig.inventory->UseItem(item, false);
    EXPECT_EQ(rig.inventory->CheckForItem(item), nullptr);
    EXPECT_FALSE(item.object().active_self());  // spent, not dropped
    // The points differ from item to item and no frame has cut the vital back to 100 yet, so only
    // a rise is checked.
    EXPECT_GT(rig.vitals->*c.vital, 99);
    EXPECT_EQ(rig.notice_text->text, c.restored);
    EXPECT_EQ(rig.notice_text->color, (engine::Color{0, 1, 1, 1}));
  }
}

TEST_F(InventoryTest, UsingClosesTheWindowOnlyWhenAsked) {
  kit::SharedState& shared = kit::shared(engine_);
  // Health is lowered because bandages are refused at full health, and a refused use would say
  // nothing about the window.
  rig.vitals->health = 50;
  game::Item& a = world_item("Bandages");
  game::Item& b = world_item("Bandages");
  rig.inventory->GiveItem(a);
  rig.inventory->GiveItem(b);
  shared.show_inventory = true;
  rig.inventory->UseItem(a, false);
  EXPECT_TRUE(shared.show_inventory);
  // The first bandages are spent by now, so the closing case needs its own item.
  rig.inventory->UseItem(b, true);
  EXPECT_FALSE(shared.show_inventory);
}

TEST_F(InventoryTest, TheGrenadeGoesToTheHandAndStaysListedUntilThrown) {
  auto& panel = engine_.current_scene()->create_object("Panel").add_component<kit::InventoryInteractionPanel>();
  rig.inventory->GiveItem(world_item("Bandages"));
  game::Item& grenade = world_item("Grenade");
  // Added after the bandages, the grenade lies in slot 1, the index handed to the panel and
  // checked after the throw.
  rig.inventory->GiveItem(grenade);
  // The window is marked open first, otherwise finding it closed after the use would prove
  // nothing.
  kit::shared(engine_).show_inventory = true;
  frames(1);

  panel.open(grenade, 1);
  panel.use_selected();
  // Unlike a consumable, a grenade is not spent by being used; that only moves it into the hand.
  EXPECT_EQ(rig.inventory->CheckForItem(grenade), &grenade);
  EXPECT_TRUE(rig.held.grenade->object().active_self());
  EXPECT_FALSE(rig.held.knife->object().active_self());
  EXPECT_FALSE(kit::shared(engine_).show_inventory);
  // These frames show that no later update takes the grenade off the list while it is still in
  // hand.
  frames(2);
  EXPECT_EQ(rig.inventory->CheckForItem(grenade), &grenade);

  // The throw is what takes the grenade off the list. It also frees its slot and ends its time in
  // hand.
  ASSERT_TRUE(rig.held.grenade->fire_once());
  EXPECT_EQ(rig.inventory->CheckForItem(grenade), nullptr);
  EXPECT_EQ(rig.grid->slots[1]->item, nullptr);
  EXPECT_FALSE(rig.held.grenade->object().active_self());
  EXPECT_TRUE(rig.held.knife->object().active_self());  // the weapon in hand before comes back
}

// With two grenades carried, the one thrown is the one taken in hand: its slot is freed and the
// other stays carried and shown where it was.
TEST_F(InventoryTest, AThrowRemovesTheGrenadeOfTheSlotInHand) {
  auto& panel = engine_.current_scene()->create_object("Panel").add_component<kit::InventoryInteractionPanel>();
  game::Item& first = world_item("Grenade");
  game::Item& second = world_item("Grenade");
  rig.inventory->GiveItem(first);
  rig.inventory->GiveItem(second);
  frames(1);
  // The second grenade is chosen on purpose: a removal by title would take the one added first,
  // from slot 0, and the checks below would fail.
  panel.open(second, 1);
  panel.use_selected();
  ASSERT_TRUE(rig.held.grenade->fire_once());
  EXPECT_EQ(rig.inventory->CheckForItem(second), nullptr);
  EXPECT_EQ(rig.inventory->CheckForItem(first), &first);
  EXPECT_EQ(grid_items()[0], &first);
  EXPECT_EQ(grid_items()[1], nullptr);
}

TEST_F(InventoryTest, AnAmmunitionBoxEmptiedByAReloadLeavesWithoutBeingDropped) {
  game::WeaponPickup& ar15 = world_pickup("AR15");
  // The rifle starts with 25 rounds and the box holds 3, so the reload uses up the whole box and
  // ends at 28.
  ar15.ammoInWeaponCount = 25;
  ar15.add_weapon_to_inventory(1);
  // Storing the weapon in the slot is not enough here: it also has to be in hand, as the check
  // before the reload shows.
  ar15.equipnewpikcup(1);
  game::Item& box = world_item("5.56mm Rounds");
  box.ammo = 3;
  rig.inventory->GiveItem(box);
  frames(1);
  kit::Weapon* weapon = held("AR15");
  ASSERT_TRUE(weapon->object().active_self());
  ASSERT_TRUE(weapon->reload());
  // Waits out the reload at 30 frames a second. The cast drops a part frame and the 2 make up for
  // it: 2.5 seconds would give 75 + 2 = 77 frames.
  frames(static_cast<int>(weapon->reload_time * 30) + 2);
  EXPECT_EQ(weapon->currentAmmo, 28);
  EXPECT_EQ(rig.inventory->CheckForItem(box), nullptr);
  // An emptied box stays hidden and is not put back into the world, unlike an item dropped by the
  // player.
  EXPECT_FALSE(box.object().active_self());
}

}  // namespace
