// Consumable effects: each use adds its points once to its own vital.
#include <gtest/gtest.h>

#include "game/loadout/consume_events.h"
#include "support/loadout_world.h"

namespace {

using loadout_testing::LoadoutWorld;

class ConsumeEventsTest : public LoadoutWorld {
 protected:
  void SetUp() override { open(kMission); }
  // Gives the item only when it is not carried yet, so an item restored from the profile is not
  // added twice. The false leaves the inventory window as it is.
  void use(game::Item& item) {
    if (!rig.inventory->CheckForItem(item)) rig.inventory->GiveItem(item);
    rig.inventory->UseItem(item, false);
  }
};

TEST_F(ConsumeEventsTest, ADrinkRaisesHydrationByItsPoints) {
  game::Item& drink = world_item("Water Bottle");  // id 0, hydration, 25 points
  ASSERT_EQ(drink.object().get_component<game::ConsumeEvents>()->m_Event,
            game::ConsumeEvents::ConsumableEvents::addHydratation);
  // 60 + 25 = 85 stays under 100, so the cut at the top plays no part in this result.
  rig.vitals->hydratation = 60;
  use(drink);
  EXPECT_EQ(rig.vitals->hydratation, 85);
  EXPECT_EQ(rig.notice_text->text, "Hydration Restored");
}

TEST_F(ConsumeEventsTest, HealthAboveAHundredIsCutBackByTheVitals) {
  rig.vitals->health = 90;
  use(world_item("First Aid Kit"));
  // A frame passes before the check because the cut back to 100 is expected from the vitals' own
  // update.
  frames(1);
  EXPECT_EQ(rig.vitals->health, 100);
}

TEST_F(ConsumeEventsTest, EachRaiseAddsThePointsOnceWhereverTheItemCameFrom) {
  // The copy the profile load makes, a world copy of a catalogue entry and a copy of that copy.
  put_file(game::kInventoryFileName, R"({"itemNames":["Canned Beans"],"ammoNames":[],"ammoCount":[]})");
  // The scene opened by SetUp came before the file was written, so it is opened again to load the
  // saved can.
  open(kMission);
  game::Item& restored = *rig.inventory->characterItems.at(0);
  game::Item& picked = world_item("Canned Beans");
  game::Item& copied = *engine_.instantiate(picked.object()).get_component<game::Item>();
  for (game::Item* item : {&restored, &picked, &copied}) {
    // Starting each round from 10 makes a repeated effect visible: one raise of 30 gives 40, two
    // would give 70.
    rig.vitals->satiety = 10;
    use(*item);
    EXPECT_EQ(rig.vitals->satiety, 40);
  }
}

TEST_F(ConsumeEventsTest, FoodChangesOnlySatiety) {
  rig.vitals->health = 50;
  rig.vitals->hydratation = 50;
  rig.vitals->satiety = 50;
  use(world_item("Canned Beans"));
  EXPECT_EQ(rig.vitals->health, 50);
  EXPECT_EQ(rig.vitals->hydratation, 50);
  EXPECT_EQ(rig.vitals->satiety, 80);
}

TEST_F(ConsumeEventsTest, AnUnknownEffectDoesNothingAndARemovedEffectIsGone) {
  game::Item& beans = world_item("Canned Beans");
  auto* effect = beans.object().get_component<game::ConsumeEvents>();
  engine_.destroy(*effect);
  // A frame runs so that the removal has gone through before the can is used.
  frames(1);
  rig.vitals->satiety = 50;
  use(beans);
  EXPECT_EQ(rig.vitals->satiety, 50);

  engine::SceneObject& odd = engine_.current_scene()->create_object("Odd");
  // The object stays inactive while its components are filled in, so they become active with the
  // effect and the points already set.
  odd.set_active(false);
  auto& item = odd.add_component<game::Item>(0, "Odd Drink", "", game::ItemType::consumable);
  auto& odd_effect = odd.add_component<game::ConsumeEvents>();
  odd_effect.m_Event = static_cast<game::ConsumeEvents::ConsumableEvents>(7);
  odd_effect.pointsToAdd = 20;
  odd.set_active(true);
  // The vitals are set below full because an item for a full vital is kept, and the last check
  // expects this one to be spent.
  rig.vitals->hydratation = 50;
  rig.vitals->health = 50;
  use(item);
  EXPECT_EQ(rig.vitals->hydratation, 50);
  EXPECT_EQ(rig.vitals->health, 50);
  EXPECT_EQ(rig.inventory->CheckForItem(item), nullptr);  // used up all the same
}

}  // namespace
