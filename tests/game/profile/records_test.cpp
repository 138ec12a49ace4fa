// The byte format of the three save files.
#include <gtest/gtest.h>

#include "engine/persist/json_record.h"
#include "game/profile/profile_records.h"

namespace {

// Money, rank and expn are assigned here; the vitals in the expected text are the struct's
// defaults. The whole string is compared, so key order and number format count too: a float keeps
// its decimal point (3.0, 0.0) while an integer has none.
TEST(ProfileRecords, PlayerFileHoldsTheConstantVitalsAndTheProfileInKeyOrder) {
  game::PlayerStatsData d;
  d.money = 1250;
  d.rank = 7;
  d.expn = 42;
  EXPECT_EQ(engine::write_record(d),
            R"({"health":100,"useConsumeSystem":true,"hydratation":100,"hydratationSubstractionRate":3.0,)"
            R"("thirstDamage":1,"hydratationTimer":0.0,"satiety":100,"satietySubstractionRate":5.0,)"
            R"("hungerDamage":1,"satietyTimer":0.0,"playerPosition":{"x":0.0,"y":0.0,"z":0.0},)"
            R"("playerRotation":{"x":0.0,"y":0.0,"z":0.0,"w":0.0},"camRotation":{"x":0.0,"y":0.0,"z":0.0,"w":0.0},)"
            R"("targetDirection":{"x":0.0,"y":0.0},"mouseAbsolute":{"x":0.0,"y":0.0},"smoothMouse":{"x":0.0,"y":0.0},)"
            R"("money":1250,"rank":7,"expn":42})");
}

// The secondary slot is left unassigned, so its text shows the default colour, whose blue is
// 225/255 = 0.88235295.
TEST(ProfileRecords, WeaponFileWritesAnEmptySlotWithBlue225) {
  game::WeaponManagerData d;
  d.primaryWeaponString = "SCAR";
  d.primaryWeaponAmmo = 30;
  // Bytes become fractions of 255: 204/255 = 0.8 and 53/255 = 0.20784314.
  d.primaryColor = engine::Color::from_bytes(204, 53, 53);
  d.activeSlot = 1;
  EXPECT_EQ(engine::write_record(d),
            R"({"primaryWeaponString":"SCAR","secondaryWeaponString":"","primaryWeaponAmmo":30,)"
            R"("secondaryWeaponAmmo":0,"primaryColor":{"r":0.8,"g":0.20784314,"b":0.20784314,"a":1.0},)"
            R"("secondaryColor":{"r":1.0,"g":1.0,"b":0.88235295,"a":1.0},"activeSlot":1})");
}

TEST(ProfileRecords, InventoryFileKeepsAmmunitionApartWithCountsIndexForIndex) {
  game::InventoryData d;
  d.itemNames = {"Canned Beans", "Grenade"};
  // The same title twice must stay two entries, since count i belongs to name i: 30 rounds for the
  // first box, 12 for the second.
  d.ammoNames = {"Rifle Rounds", "Rifle Rounds"};
  d.ammoCount = {30, 12};
  EXPECT_EQ(engine::write_record(d),
            R"({"itemNames":["Canned Beans","Grenade"],"ammoNames":["Rifle Rounds","Rifle Rounds"],"ammoCount":[30,12]})");
}

TEST(ProfileRecords, ReadingTakesIntegersAndDecimalsAlike) {
  // Decimals go into integer fields (12.0 gives 12) and an integer into a float field. Most keys
  // are absent, and the read must still succeed.
  auto read = engine::read_record<game::PlayerStatsData>(
      R"({"health":100.0,"hydratationSubstractionRate":3,"money":12.0,"rank":3,"expn":5})");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read.value().money, 12);
  EXPECT_EQ(read.value().rank, 3);
  EXPECT_FLOAT_EQ(read.value().hydratationSubstractionRate, 3.0f);
}

}  // namespace
