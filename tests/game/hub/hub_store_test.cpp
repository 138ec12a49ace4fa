// The store page of the hub scene: buying, the refusals, selling, and saving after each trade.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/hub_fixture.h"
#include "game/hub/store_rules.h"
#include "game/loadout/inventory.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_manager.h"
#include "game/loadout/weapon_pickup.h"
#include "game/profile/profile_records.h"

namespace hub_testing {
namespace {

class StoreTest : public HubTest {
 protected:
  // Enters the hub with this much money and no pop-up in the way.
  void open_with_money(int money) {
    // Rewards and profile are prepared before the hub opens, because it reads both on the way in.
    skip_rewards();
    store_profile(money, 1, 0);
    open_hub();
  }
  // Under the slot's first child the texts lie in a fixed order: 0 is the name, 1 the rounds or
  // "MELEE", and 2 the price. Reordering them in the scene breaks these tests.
  std::string label(int slot, std::size_t child) {
    return menu()->store_slots[static_cast<std::size_t>(slot)]->child(0)->child(child)->get_component<engine::ui::Text>()->text;
  }
  // The price is read back from the label and dereferenced unchecked, so the slot must show a
  // readable amount.
  int price(int slot) { return *game::read_price(label(slot, 2)); }
  // A notice counts as showing while its animator is in the fadeout state, the stretch in which
  // the message is up and fading.
  bool showing(engine::Animator* notice) { return notice->current_state_name() == "fadeout"; }
  nlohmann::json weapon_file() {
    // The file is read from disk, so the checks cover what was saved and not what is held in
    // memory.
    std::ifstream in(data_dir_ + std::string(game::kWeaponFileName));
    nlohmann::json j;
    in >> j;
    return j;
  }
  game::WeaponManager& manager() { return *sli()->weaponmanger; }
  game::Inventory& inventory() { return *sli()->inventory; }
};

TEST_F(StoreTest, TheStockIsFourItemsAndTwoTintedWeapons) {
  open_with_money(0);
  game::MenuMain& m = *menu();
  ASSERT_EQ(m.items_for_sale_random.size(), 4u);
  ASSERT_EQ(m.weapons_for_sale_random.size(), 2u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(label(k, 0), m.items_for_sale_random[static_cast<std::size_t>(k)]->title);
    EXPECT_TRUE(label(k, 2) == "$10" || label(k, 2) == "$20" || label(k, 2) == "$25") << label(k, 2);
  }
  // Slots 0 to 3 hold items and slots 4 and 5 hold weapons, so a weapon's index in its list is the
  // slot number less 4.
  for (int k = 4; k < 6; ++k) {
    const game::WeaponPickup* w = m.weapons_for_sale_random[static_cast<std::size_t>(k - 4)];
    EXPECT_EQ(label(k, 0), w->weaponNameToEquip);
    EXPECT_EQ(label(k, 1), w->weaponNameToEquip == "Bat" ? "MELEE" : std::to_string(w->ammoInWeaponCount));
    EXPECT_TRUE(game::read_price(label(k, 2)).has_value());
  }
}

// A melee weapon has no rounds: its slot reads "MELEE" with no rounds caption, and so does the
// purchase it opens; a firearm beside it keeps its count.
TEST_F(StoreTest, AMeleeWeaponIsOfferedAsMeleeNotAsRounds) {
  skip_rewards();
  int bat_slot = -1;
  // The stock is drawn anew on each visit, so the test keeps visiting until a Bat turns up. The
  // limit of 40 makes it fail rather than run forever.
  for (int visit = 0; visit < 40 && bat_slot < 0; ++visit) {
    open_hub();
    for (int k = 0; k < 2; ++k)
      if (menu()->weapons_for_sale_random[static_cast<std::size_t>(k)]->weaponNameToEquip == "Bat") bat_slot = 4 + k;
  }
  ASSERT_GE(bat_slot, 0) << "no visit offered the Bat";
  game::MenuMain& m = *menu();
  auto rounds_caption = [&](int slot) { return m.store_slots[static_cast<std::size_t>(slot)]->child(0)->find_child("RoundsCaption"); };
  EXPECT_EQ(label(bat_slot, 1), "MELEE");
  EXPECT_FALSE(rounds_caption(bat_slot)->active_self());
  const int other = bat_slot == 4 ? 5 : 4;
  // The neighbouring slot may hold a Bat as well, and then there is no firearm to compare with.
  if (m.weapons_for_sale_random[static_cast<std::size_t>(other - 4)]->weaponNameToEquip != "Bat") {
    EXPECT_EQ(label(other, 1), std::to_string(m.weapons_for_sale_random[static_cast<std::size_t>(other - 4)]->ammoInWeaponCount));
    EXPECT_TRUE(rounds_caption(other)->active_self());
  }
  ASSERT_TRUE(tap("BuyWeapon" + std::to_string(bat_slot)));
  EXPECT_EQ(m.buyitempanel_name->text, "Bat");
  EXPECT_EQ(m.buyitempanel_quantity->text, "MELEE");
}

TEST_F(StoreTest, MoneyEqualToThePriceBuysAndShowsZero) {
  skip_rewards();
  open_hub();
  // The price is known only after the stock is drawn, so the hub is opened first and the money
  // matched to it afterwards.
  const int cost = price(0);
  menu()->money = cost;  // as if the profile held exactly that much
  // The balance is held by both the menu and this object, so both are set to keep them in
  // agreement for the purchase and the save.
  sli()->MoneyCash = cost;
  const std::string title = label(0, 0);
  ASSERT_TRUE(tap("BuyItem0"));
  EXPECT_TRUE(menu()->buyitempanel->active_self());
  EXPECT_EQ(menu()->buyitempanel_name->text, title);
  EXPECT_EQ(menu()->buyitempanel_price->text, "$" + std::to_string(cost));
  ASSERT_TRUE(tap("ConfirmBuy"));
  // This is the boundary of the money check: a balance equal to the price is enough and leaves
  // exactly zero.
  EXPECT_EQ(menu()->money, 0);
  EXPECT_EQ(menu()->moneyui->text, "$0");
  EXPECT_EQ(menu()->moneyui2->text, "$0");
  EXPECT_TRUE(showing(menu()->purchasefunds));
  ASSERT_EQ(inventory().characterItems.size(), 1u);
  EXPECT_EQ(inventory().characterItems[0]->title, title);
  EXPECT_EQ(player_file()["money"], 0);  // saved at once
}

// The store is heard: every control clicks, a purchase chimes and a refusal buzzes.
TEST_F(StoreTest, ClicksPurchasesAndRefusalsAreHeard) {
  auto& audio = engine_.system<engine::AudioSystem>();
  open_with_money(1000);
  // Each call returns the clips played since the last one and then clears the record, so every
  // check sees just its own taps.
  auto heard = [&] {
    std::vector<std::string> out;
    for (const auto& p : audio.null_backend()->plays()) out.push_back(p.clip);
    audio.null_backend()->clear_plays();
    return out;
  };
  // This first call throws away whatever was played while the hub opened.
  heard();
  ASSERT_TRUE(tap("BuyWeapon4 ConfirmBuy"));
  EXPECT_EQ(heard(), (std::vector<std::string>{"click", "click", "pickup"}));
  // The earlier purchase took one weapon slot. The first pair of taps here fills the second, so
  // the next pair is refused, giving click, click, pickup and then click, click, refused.
  ASSERT_TRUE(tap("BuyWeapon4 ConfirmBuy BuyWeapon4 ConfirmBuy"));
  EXPECT_TRUE(showing(menu()->wepfulload));
  EXPECT_EQ(heard(), (std::vector<std::string>{"click", "click", "pickup", "click", "click", "refused"}));
}

TEST_F(StoreTest, TooLittleMoneyIsRefused) {
  // The cheapest item costs $10, so 5 is too little whichever item the slot holds.
  open_with_money(5);
  ASSERT_TRUE(tap("BuyItem1 ConfirmBuy"));
  EXPECT_TRUE(showing(menu()->insuffunds));
  EXPECT_EQ(menu()->money, 5);
  EXPECT_TRUE(inventory().characterItems.empty());
}

TEST_F(StoreTest, WeaponsGoToTheFreeSlotWithTheirTint) {
  open_with_money(1000);
  game::MenuMain& m = *menu();
  // The tints are read before buying, as they are what the carried weapons must match afterwards.
  const engine::Color tint4 = m.store_slots[4]->child(0)->get_component<engine::ui::Image>()->color;
  const engine::Color tint5 = m.store_slots[5]->child(0)->get_component<engine::ui::Image>()->color;
  const int cost4 = price(4), cost5 = price(5);
  ASSERT_TRUE(tap("BuyWeapon4 ConfirmBuy"));
  // The first weapon goes to slot 1 and the next to slot 2, each with its own tint and ammunition
  // fields.
  ASSERT_FALSE(manager().slots[1].free());
  EXPECT_EQ(sli()->PrimaryItem1->color.r, tint4.r);
  EXPECT_EQ(sli()->weapon1_Ammo, m.weapons_for_sale_random[0]->ammoInWeaponCount);
  ASSERT_TRUE(tap("BuyWeapon5 ConfirmBuy"));
  ASSERT_FALSE(manager().slots[2].free());
  EXPECT_EQ(sli()->weapon_color2, tint5);
  EXPECT_EQ(m.money, 1000 - cost4 - cost5);
  // Name, colour and money are checked in the saved files too, because a purchase is written at
  // once and not when the hub closes.
  const nlohmann::json w = weapon_file();
  EXPECT_EQ(w["primaryWeaponString"], m.weapons_for_sale_random[0]->weaponNameToEquip);
  EXPECT_FLOAT_EQ(w["secondaryColor"]["b"].get<float>(), tint5.b);
  EXPECT_EQ(player_file()["money"], 1000 - cost4 - cost5);
}

TEST_F(StoreTest, BothWeaponSlotsFullRefusesWhateverTheMoney) {
  for (int money : {100000, 0}) {
    open_with_money(100000);
    ASSERT_TRUE(tap("BuyWeapon4 ConfirmBuy BuyWeapon4 ConfirmBuy"));
    // This confirms that both weapon slots are taken, on which the refusal below depends.
    ASSERT_FALSE(manager().checkweaponsfree());
    // The money is changed only now, because the weapons that fill the slots had to be paid for
    // first.
    menu()->money = money;
    ASSERT_TRUE(tap("BuyWeapon5 ConfirmBuy"));
    EXPECT_TRUE(showing(menu()->wepfulload)) << money;
    // With no money both refusals would apply. The full slots must win, so the check for a free
    // slot has to come before the check of the balance.
    EXPECT_FALSE(showing(menu()->insuffunds)) << money;
    EXPECT_EQ(menu()->money, money);
  }
}

TEST_F(StoreTest, ANewMessageEndsTheOneStillUp) {
  open_with_money(100000);
  // Two purchases fill both slots and leave the success message up, so the refusal that follows
  // has something to replace.
  ASSERT_TRUE(tap("BuyWeapon4 ConfirmBuy BuyWeapon4 ConfirmBuy"));
  ASSERT_TRUE(showing(menu()->purchasefunds));
  ASSERT_TRUE(tap("BuyWeapon5 ConfirmBuy"));  // both slots full now
  EXPECT_TRUE(showing(menu()->wepfulload));
  EXPECT_FALSE(showing(menu()->purchasefunds));  // the two share a place on screen
}

TEST_F(StoreTest, SellingPaysFixedAmountsAndSaves) {
  open_with_money(1000);
  ASSERT_TRUE(tap("BuyWeapon4 ConfirmBuy BuyItem0 ConfirmBuy"));
  const int before = menu()->money;
  ASSERT_TRUE(tap("InventoryTab SellWeapon1"));
  // A weapon sells for $50 whatever was paid for it, and an item for $5, so the sums below do not
  // depend on the stock drawn.
  EXPECT_EQ(menu()->sellitempanel_price->text, "$50");
  EXPECT_EQ(menu()->sellitempanel_quantity->text, "x1");
  EXPECT_EQ(menu()->sellitempanel_name->text, menu()->weapons_for_sale_random[0]->weaponNameToEquip);
  ASSERT_TRUE(tap("ConfirmSell"));
  EXPECT_TRUE(manager().slots[1].free());
  EXPECT_EQ(menu()->money, before + 50);
  EXPECT_TRUE(showing(menu()->soldmessage));
  EXPECT_EQ(player_file()["money"], before + 50);

  ASSERT_TRUE(tap("Slot0 SellItem"));
  EXPECT_EQ(menu()->sellitempanel_price->text, "$5");
  ASSERT_TRUE(tap("ConfirmSell"));
  EXPECT_TRUE(inventory().characterItems.empty());
  // The balance has grown by 50 for the weapon and 5 for the item.
  EXPECT_EQ(menu()->money, before + 55);
  EXPECT_EQ(player_file()["money"], before + 55);
}

}  // namespace
}  // namespace hub_testing
