// The save component in a scene: first run, the byte format of what it writes, restoring the
// loadout and the items, the tutorial's player-only load, and unusable files.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/loadout/weapon_colors.h"
#include "support/loadout_world.h"

namespace {

using loadout_testing::LoadoutWorld;
using game::kInventoryFileName;
using game::kPlayerFileName;
using game::kWeaponFileName;

// The player record of a profile without progress. player_file searches for the money, rank and
// expn text at its end, so a change of those defaults has to be made there as well.
constexpr std::string_view kFreshPlayer =
    R"({"health":100,"useConsumeSystem":true,"hydratation":100,"hydratationSubstractionRate":3.0,)"
    R"("thirstDamage":1,"hydratationTimer":0.0,"satiety":100,"satietySubstractionRate":5.0,)"
    R"("hungerDamage":1,"satietyTimer":0.0,"playerPosition":{"x":0.0,"y":0.0,"z":0.0},)"
    R"("playerRotation":{"x":0.0,"y":0.0,"z":0.0,"w":0.0},"camRotation":{"x":0.0,"y":0.0,"z":0.0,"w":0.0},)"
    R"("targetDirection":{"x":0.0,"y":0.0},"mouseAbsolute":{"x":0.0,"y":0.0},"smoothMouse":{"x":0.0,"y":0.0},)"
    R"("money":0,"rank":1,"expn":0})";
// An empty slot still writes a colour, with blue 225/255, so a slot without a weapon is told by
// its empty name.
constexpr std::string_view kEmptyWeapons =
    R"({"primaryWeaponString":"","secondaryWeaponString":"","primaryWeaponAmmo":0,"secondaryWeaponAmmo":0,)"
    R"("primaryColor":{"r":1.0,"g":1.0,"b":0.88235295,"a":1.0},"secondaryColor":{"r":1.0,"g":1.0,"b":0.88235295,"a":1.0},)"
    R"("activeSlot":0})";
constexpr std::string_view kEmptyInventory = R"({"itemNames":[],"ammoNames":[],"ammoCount":[]})";

// Gives the expected player file for some progress by replacing the last three values of
// kFreshPlayer: player_file(520, 4, 75) ends in "money":520,"rank":4,"expn":75. The vitals before
// them stay the same.
std::string player_file(int money, int rank, int expn) {
  std::string s(kFreshPlayer);
  // The searched text has to occur in kFreshPlayer. If it doesn't, find returns npos and replace
  // throws std::out_of_range.
  s.replace(s.find(R"("money":0,"rank":1,"expn":0)"), std::string_view(R"("money":0,"rank":1,"expn":0)").size(),
            "\"money\":" + std::to_string(money) + ",\"rank\":" + std::to_string(rank) + ",\"expn\":" + std::to_string(expn));
  return s;
}

TEST_F(LoadoutWorld, FirstRunWritesAFreshProfileAndTheSceneAsItIs) {
  // 37 differs from the 100 in the player file, so the checks can tell vitals left alone from
  // vitals that were loaded.
  options.health = 37;
  open(kHub);
  EXPECT_EQ(file(kPlayerFileName), kFreshPlayer);
  EXPECT_EQ(file(kWeaponFileName), kEmptyWeapons);
  EXPECT_EQ(file(kInventoryFileName), kEmptyInventory);
  EXPECT_EQ(rig.save->MoneyCash, 0);
  EXPECT_EQ(rig.save->Rank, 1);
  // Set to 1 once the hub has loaded; the tutorial, which leaves the weapons alone, keeps it at 0.
  EXPECT_EQ(rig.save->is_weaponManager_loaded, 1);
  // Without a player file the vitals stay as the scene set them.
  EXPECT_EQ(rig.vitals->health, 37);
  EXPECT_TRUE(rig.vitals->useConsumeSystem);
}

// The counterpart of the first run: with a player file present, the scene's health of 37 is
// replaced by 100.
TEST_F(LoadoutWorld, LoadingGivesFullVitalsWithConsumptionOffAndTheSavedProfile) {
  options.health = 37;
  put_file(kPlayerFileName, player_file(520, 4, 75));
  open(kMission);
  const kit::PlayerVitals& v = *rig.vitals;
  // The file says useConsumeSystem is true, yet consumption is off after loading, so this value is
  // not taken from the file.
  EXPECT_FALSE(v.useConsumeSystem);
  EXPECT_EQ(v.health, 100);
  EXPECT_EQ(v.hydratation, 100);
  EXPECT_EQ(v.satiety, 100);
  EXPECT_FLOAT_EQ(v.hydratationSubstractionRate, 3);
  EXPECT_FLOAT_EQ(v.satietySubstractionRate, 5);
  EXPECT_EQ(v.money, 520);
  EXPECT_EQ(v.rank, 4);
  EXPECT_EQ(v.expn, 75);
  // The profile numbers live in two places, the vitals and the save component, and a load has to
  // fill both.
  EXPECT_EQ(rig.save->MoneyCash, 520);
  EXPECT_EQ(rig.save->Rank, 4);
  EXPECT_EQ(rig.save->Current_EXP, 75);
  EXPECT_FLOAT_EQ(rig.save->Health, 100);
}

// Fills slot 1 and the inventory by hand, sets the profile numbers, saves, and compares all three
// files as whole strings.
TEST_F(LoadoutWorld, SavingWritesEachSlotAndEveryItemInCarriedOrder) {
  open(kMission);
  game::WeaponPickup& scar = world_pickup("SCAR");
  scar.ammoInWeaponCount = 12;
  // The colour expected for the primary slot in the file is this one, 0.8 red and 0.20784314 green
  // and blue. Slot 2 stays empty and so gets the default colour.
  rig.save->set_slot_color(1, game::to_color(game::kWeaponColors[1]));
  scar.add_weapon_to_inventory(1);
  rig.inventory->GiveItem(world_item("Canned Beans"));
  game::Item& box_a = world_item("5.56mm Rounds");
  box_a.ammo = 30;
  // The ammunition boxes are given between ordinary items, so the saved file shows that titles are
  // split into two lists and that each list keeps the order of carrying.
  rig.inventory->GiveItem(box_a);
  rig.inventory->GiveItem(world_item("Grenade"));
  game::Item& box_b = world_item("5.56mm Rounds");
  box_b.ammo = 12;
  rig.inventory->GiveItem(box_b);
  // Money, rank and experience are changed on the save component and not on the vitals, and these
  // are the values the player file must hold.
  rig.save->MoneyCash = 1250;
  rig.save->Rank = 7;
  rig.save->Current_EXP = 42;
  rig.vitals->health = 12;  // the vitals part of the file is constant whatever the player's state
  rig.vitals->satiety = -1;
  rig.vitals->hydratationTimer = 81;

  rig.save->SaveInventory();
  EXPECT_EQ(file(kPlayerFileName), player_file(1250, 7, 42));
  EXPECT_EQ(file(kWeaponFileName),
            R"({"primaryWeaponString":"SCAR","secondaryWeaponString":"","primaryWeaponAmmo":12,"secondaryWeaponAmmo":0,)"
            R"("primaryColor":{"r":0.8,"g":0.20784314,"b":0.20784314,"a":1.0},)"
            R"("secondaryColor":{"r":1.0,"g":1.0,"b":0.88235295,"a":1.0},"activeSlot":1})");
  // Two boxes of one title are two entries, each with its own count.
  EXPECT_EQ(file(kInventoryFileName),
            R"({"itemNames":["Canned Beans","Grenade"],"ammoNames":["5.56mm Rounds","5.56mm Rounds"],"ammoCount":[30,12]})");
}

// Loads three prepared files in a mission and then in the hub, checks the restored slots and
// items, and saves again. Each save must give back the same bytes, so a value lost or altered by
// either direction shows up.
TEST_F(LoadoutWorld, ARoundTripRestoresSlotsWithRoundsAndColoursAndItemsWithCounts) {
  put_file(kPlayerFileName, player_file(300, 3, 10));
  put_file(kWeaponFileName,
           R"({"primaryWeaponString":"Glock","secondaryWeaponString":"M82A1","primaryWeaponAmmo":9,"secondaryWeaponAmmo":4,)"
           R"("primaryColor":{"r":0.2,"g":0.5,"b":0.8,"a":1.0},"secondaryColor":{"r":0.22745098,"g":0.22745098,"b":0.22745098,"a":1.0},)"
           R"("activeSlot":2})");
  put_file(kInventoryFileName,
           R"({"itemNames":["Bandages","Grenade","Bandages"],"ammoNames":["9mm Rounds","9mm Rounds"],"ammoCount":[17,5]})");
  // Taken before a scene is opened, because opening or saving may write the files.
  const std::string weapons_before = file(kWeaponFileName), items_before = file(kInventoryFileName);

  // Both visits use one data folder, so the hub reads what the mission saved.
  for (int visit : {kMission, kHub}) {
    SCOPED_TRACE(visit == kMission ? "mission" : "hub");
    open(visit);
    const auto& slots = rig.manager->slots;
    // Slot 0 holds the knife, slot 1 the file's primary weapon and slot 2 its secondary. The size
    // is asserted first because the lines below index up to 2.
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].storedWeapon, rig.held.knife);
    EXPECT_EQ(slots[1].storedWeapon, held("Glock"));
    EXPECT_EQ(slots[2].storedWeapon, held("M82A1"));
    EXPECT_EQ(rig.save->weapon1_Ammo, 9);
    EXPECT_EQ(rig.save->weapon2_Ammo, 4);
    // The slot's own colour keeps the saved fractions exactly, unlike the pickup's colour below.
    // This is what lets the file be written back unchanged.
    EXPECT_EQ(rig.slot1->color, (engine::Color{0.2f, 0.5f, 0.8f, 1}));
    // The restored pickup, hidden until dropped, is its catalogue weapon with the saved rounds
    // and the colour rounded to 8 bits.
    const engine::SceneObject* drop = slots[1].storedDropObject.get();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->name, "Glock pickup");
    EXPECT_FALSE(drop->active_self());
    EXPECT_EQ(drop->get_component<game::WeaponPickup>()->ammoInWeaponCount, 9);
    // 0.2 * 255 = 51 and 0.8 * 255 = 204 are exact, while 0.5 * 255 = 127.5 goes up to 128.
    EXPECT_EQ(drop->get_component<game::WeaponPickup>()->chosen_color, engine::Color::from_bytes(51, 128, 204));
    // Items come back first and ammunition after them, each in file order, so the two boxes stand
    // at indices 3 and 4 behind the three items.
    EXPECT_EQ(carried_titles(), (std::vector<std::string>{"Bandages", "Grenade", "Bandages", "9mm Rounds", "9mm Rounds"}));
    EXPECT_EQ(rig.inventory->characterItems[3]->ammo, 17);
    EXPECT_EQ(rig.inventory->characterItems[4]->ammo, 5);
    // A mission starts with the knife in hand; the hub holds nothing and keeps the last slot stored.
    EXPECT_EQ(rig.manager->switchSlotIndex, visit == kMission ? 0 : 2);

    // A mission puts the index at 0. Without this line its save would write activeSlot 0 and the
    // file would differ from weapons_before.
    rig.manager->switchSlotIndex = 2;  // saved as the active slot
    rig.save->SaveInventory();
    // Green must still read 0.5 here. Saving the pickup's rounded 128/255 would give about 0.502
    // and break the comparison.
    EXPECT_EQ(file(kWeaponFileName), weapons_before);
    EXPECT_EQ(file(kInventoryFileName), items_before);
    EXPECT_EQ(file(kPlayerFileName), player_file(300, 3, 10));
  }
}

// Compares addresses, not titles. In the hub the carried item is the catalogue object itself, so a
// change to it is a change to the catalogue; in a mission it is a separate object.
TEST_F(LoadoutWorld, TheHubGivesCatalogueEntriesThemselvesAndTheMissionCopies) {
  put_file(kInventoryFileName, R"({"itemNames":["Bandages"],"ammoNames":[],"ammoCount":[]})");
  put_file(kWeaponFileName, kEmptyWeapons);
  open(kHub);
  ASSERT_EQ(rig.inventory->characterItems.size(), 1u);
  EXPECT_EQ(rig.inventory->characterItems[0], &catalogue_item("Bandages"));
  open(kMission);
  ASSERT_EQ(rig.inventory->characterItems.size(), 1u);
  EXPECT_NE(rig.inventory->characterItems[0], &catalogue_item("Bandages"));
  EXPECT_EQ(rig.inventory->characterItems[0]->object().name, "Bandages");
  // The copy carries the catalogue name but stays inactive, so a carried item does not appear in
  // the scene.
  EXPECT_FALSE(rig.inventory->characterItems[0]->object().active_self());
}

// Each file mixes one unknown name with one known name, to show that an unknown entry drops out
// without taking its neighbour along.
TEST_F(LoadoutWorld, NamesTheCataloguesDoNotKnowAreSkippedAndSavedAsEmpty) {
  put_file(kPlayerFileName, player_file(0, 1, 0));
  put_file(kWeaponFileName,
           R"({"primaryWeaponString":"Laser Rifle","secondaryWeaponString":"SCAR","primaryWeaponAmmo":50,"secondaryWeaponAmmo":20,)"
           R"("primaryColor":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"secondaryColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"activeSlot":1})");
  put_file(kInventoryFileName, R"({"itemNames":["Pizza","Bandages"],"ammoNames":["Arrows","9mm Rounds"],"ammoCount":[3,8]})");
  open(kMission);
  EXPECT_TRUE(rig.manager->slots[1].free());
  EXPECT_EQ(rig.manager->slots[2].storedWeapon, held("SCAR"));
  EXPECT_EQ(carried_titles(), (std::vector<std::string>{"Bandages", "9mm Rounds"}));
  // "Arrows" is skipped together with its count of 3, so the 9mm box gets 8. Pairing names with
  // counts after dropping unknown names would give it 3.
  EXPECT_EQ(rig.inventory->characterItems[1]->ammo, 8);
  rig.save->SaveInventory();
  // Nothing of the unknown weapon is kept: its 50 rounds become 0 and its red becomes the default
  // colour. The active slot is 0 because the mission started with the knife.
  EXPECT_EQ(file(kWeaponFileName),
            R"({"primaryWeaponString":"","secondaryWeaponString":"SCAR","primaryWeaponAmmo":0,"secondaryWeaponAmmo":20,)"
            R"("primaryColor":{"r":1.0,"g":1.0,"b":0.88235295,"a":1.0},"secondaryColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},)"
            R"("activeSlot":0})");
}

// With two grid slots and three saved items, the first two in file order are taken and "Canned
// Beans" is left out.
TEST_F(LoadoutWorld, AFullInventoryRefusesWhatDoesNotFit) {
  options.grid_slots = 2;
  put_file(kWeaponFileName, kEmptyWeapons);
  put_file(kInventoryFileName, R"({"itemNames":["Bandages","Grenade","Canned Beans"],"ammoNames":[],"ammoCount":[]})");
  open(kMission);
  EXPECT_EQ(carried_titles(), (std::vector<std::string>{"Bandages", "Grenade"}));
}

// Puts a weapon file beside the player file, so that an empty slot 1 proves the weapon file was
// passed over and not just missing.
TEST_F(LoadoutWorld, TheTutorialReadsOnlyThePlayerRecord) {
  put_file(kPlayerFileName, player_file(80, 2, 5));
  put_file(kWeaponFileName,
           R"({"primaryWeaponString":"SCAR","secondaryWeaponString":"","primaryWeaponAmmo":20,"secondaryWeaponAmmo":0,)"
           R"("primaryColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"secondaryColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"activeSlot":1})");
  const std::string weapons_before = file(kWeaponFileName);
  open(kTutorial);
  // The frames give a load or save that comes after the opening time to happen before the checks.
  frames(10);
  EXPECT_EQ(rig.save->MoneyCash, 80);
  EXPECT_EQ(rig.vitals->money, 80);
  EXPECT_TRUE(rig.manager->slots[1].free());
  EXPECT_EQ(file(kWeaponFileName), weapons_before);
  EXPECT_FALSE(has_file(kInventoryFileName));  // neither read nor written
  // Stays 0 because the weapon part of the load does not run in the tutorial.
  EXPECT_EQ(rig.save->is_weaponManager_loaded, 0);
}

// The tutorial only reads: a first run leaves the folder empty, and a damaged file stays where it
// is for the hub to deal with.
TEST_F(LoadoutWorld, AReadOnlyProfileNeverCreatesMovesOrWritesAFile) {
  open(kTutorial);
  frames(5);
  // Without a file the component still has the values of a fresh profile, held in memory and not
  // written.
  EXPECT_EQ(rig.save->Rank, 1);
  EXPECT_EQ(rig.save->Current_EXP, 0);
  EXPECT_FALSE(has_file(kPlayerFileName));
  // An explicit save must also leave the folder empty; the read-only rule covers more than the
  // automatic writes at opening.
  rig.save->SaveInventory();
  EXPECT_FALSE(has_file(kPlayerFileName));

  put_file(kPlayerFileName, "{\"money\":");
  open(kTutorial);
  frames(5);
  // A damaged file gives the same rank as a missing one. The hub would move such a file to a
  // ".bad-" name, but here it must keep its name and its bytes.
  EXPECT_EQ(rig.save->Rank, 1);
  EXPECT_EQ(file(kPlayerFileName), "{\"money\":");
  EXPECT_FALSE(std::filesystem::exists(file_path(kPlayerFileName) + ".bad-1"));
}

// Opening the scene is enough to write the missing weapon file; no SaveInventory call is needed.
// The inventory file that exists keeps its item.
TEST_F(LoadoutWorld, AMissingWeaponOrInventoryFileIsRecreatedFromTheScene) {
  put_file(kPlayerFileName, player_file(10, 2, 0));
  put_file(kInventoryFileName, R"({"itemNames":["Bandages"],"ammoNames":[],"ammoCount":[]})");
  open(kMission);
  EXPECT_EQ(file(kWeaponFileName), kEmptyWeapons);
  EXPECT_EQ(file(kInventoryFileName), R"({"itemNames":["Bandages"],"ammoNames":[],"ammoCount":[]})");
}

// --- unusable files -------------------------------------------------------------------------

class UnusableSaveFiles : public LoadoutWorld {
 protected:
  // Returns the contents of the copies named ".bad-1", ".bad-2" and so on, in number order. It
  // stops at the first number that is missing, so copies beyond a gap are not seen.
  std::vector<std::string> set_aside_copies(std::string_view name) const {
    std::vector<std::string> out;
    for (int n = 1; std::filesystem::exists(file_path(name) + ".bad-" + std::to_string(n)); ++n)
      out.push_back(file(std::string(name) + ".bad-" + std::to_string(n)));
    return out;
  }
};

TEST_F(UnusableSaveFiles, ATornPlayerFileIsKeptAsideAndTheGameStartsAFreshProfile) {
  // The first 120 characters end inside the "hydratationTimer" key, so the JSON is incomplete and
  // the money of 9000 at the end is gone.
  const std::string torn = player_file(9000, 30, 5).substr(0, 120);
  put_file(kPlayerFileName, torn);
  // The capture has to exist before the scene opens, as the error is logged during the load.
  engine::log::Capture log;
  open(kHub);
  EXPECT_EQ(set_aside_copies(kPlayerFileName), std::vector<std::string>{torn});
  EXPECT_EQ(file(kPlayerFileName), kFreshPlayer);
  EXPECT_EQ(rig.save->MoneyCash, 0);
  // Exactly one error naming the file: the damage is reported once, not again by later steps.
  EXPECT_EQ(log.count(engine::log::Level::error, "Menu_playerData"), 1u);
}

// Each case opens a mission with one file the reader can't use. The file must be set aside byte
// for byte and a new one written under the old name.
TEST_F(UnusableSaveFiles, WrongTypesAreUnusableToo) {
  struct Case {
    std::string_view file;
    std::string text;
  };
  // A word for a number, a number for a word, a word for a list, a list where an object belongs,
  // and an empty file. The empty one must be set aside too, not treated as missing.
  const Case cases[] = {
      {kPlayerFileName, R"({"money":"lots","rank":3})"},
      {kWeaponFileName, R"({"primaryWeaponString":7})"},
      {kInventoryFileName, R"({"itemNames":"Bandages"})"},
      {kInventoryFileName, R"([1,2,3])"},
      {kWeaponFileName, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Emptying the folder makes each case start at ".bad-1". Otherwise copies from earlier cases
    // would be counted, since two files appear twice in the table.
    std::filesystem::remove_all(data_dir_);
    std::filesystem::create_directories(data_dir_);
    put_file(c.file, c.text);
    open(kMission);
    EXPECT_EQ(set_aside_copies(c.file), std::vector<std::string>{c.text});
    EXPECT_TRUE(has_file(c.file));  // written fresh, as for a missing file
  }
}

// The three files are judged separately: the torn weapon file is replaced by an empty one while
// the inventory beside it loads as usual.
TEST_F(UnusableSaveFiles, AnUnusableWeaponFileLeavesTheItemsAlone) {
  put_file(kWeaponFileName, "{\"primaryWeaponString\":\"SCAR\",");
  put_file(kInventoryFileName, R"({"itemNames":["Bandages"],"ammoNames":[],"ammoCount":[]})");
  open(kMission);
  EXPECT_TRUE(rig.manager->slots[1].free());
  EXPECT_EQ(carried_titles(), std::vector<std::string>{"Bandages"});
  EXPECT_EQ(file(kWeaponFileName), kEmptyWeapons);
  EXPECT_EQ(set_aside_copies(kWeaponFileName).size(), 1u);
}

// Readable files with impossible values are still used, and each value moves to the nearest
// allowed one: money -50 to 0, rank -3 to 1, experience -1 to 0, rounds -7 to 0.
TEST_F(UnusableSaveFiles, OutOfRangeValuesAreBroughtIntoRange) {
  put_file(kPlayerFileName, player_file(-50, -3, -1));
  // Colour channels are held between 0 and 1, so red 3.0 becomes 1, green -1.0 becomes 0, and blue
  // 0.5 stays. The file has no secondaryColor, which must not make it unusable.
  put_file(kWeaponFileName,
           R"({"primaryWeaponString":"AR15","secondaryWeaponString":"","primaryWeaponAmmo":-7,"secondaryWeaponAmmo":0,)"
           R"("primaryColor":{"r":3.0,"g":-1.0,"b":0.5,"a":1.0},"activeSlot":1})");
  // Two names but one count: the first box is kept with -4 raised to 0, and the second has no
  // count to pair with.
  put_file(kInventoryFileName, R"({"itemNames":[],"ammoNames":["9mm Rounds","9mm Rounds"],"ammoCount":[-4]})");
  engine::log::Capture log;
  open(kMission);
  EXPECT_EQ(rig.save->MoneyCash, 0);
  EXPECT_EQ(rig.save->Rank, 1);
  EXPECT_EQ(rig.save->Current_EXP, 0);
  EXPECT_EQ(rig.save->weapon1_Ammo, 0);
  EXPECT_EQ(rig.slot1->color, (engine::Color{1, 0, 0.5f, 1}));
  // The name without a count is skipped.
  ASSERT_EQ(carried_titles(), std::vector<std::string>{"9mm Rounds"});
  EXPECT_EQ(rig.inventory->characterItems[0]->ammo, 0);
  // Seven of the values above are out of range: three in the profile, the weapon's rounds, two
  // colour channels and one box. Five is a lower bound, so they need not all have their own
  // warning.
  EXPECT_GE(log.count(engine::log::Level::warning, "out of range"), 5u);
}

// When a bad file can't be renamed, keeping its bytes comes before saving: the weapon file stays
// as it is both at opening and at an explicit save.
TEST_F(UnusableSaveFiles, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
  put_file(kWeaponFileName, "not json");
  // Every name it could be moved to is taken.
  for (int n = 1; n <= engine::DataFolder::kMaxSetAside; ++n) put_file(std::string(kWeaponFileName) + ".bad-" + std::to_string(n), "");
  open(kMission);
  EXPECT_EQ(file(kWeaponFileName), "not json");
  rig.save->SaveInventory();
  EXPECT_EQ(file(kWeaponFileName), "not json");
  EXPECT_EQ(file(kInventoryFileName), kEmptyInventory);  // the others are still saved
}

}  // namespace
