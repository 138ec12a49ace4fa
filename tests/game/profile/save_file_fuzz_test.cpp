// Torn and hostile save files: a seeded corpus of damaged versions of real files goes through
// the three readers. None may crash, and the file's bytes must survive, either where they were
// (the file was usable) or set aside under another name.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/persist/data_folder.h"
#include "support/loadout_world.h"
#include "game/profile/profile_records.h"
#include "game/profile/save_file.h"

namespace {

using game::SaveFileStatus;

const std::string kSeeds[] = {
    R"({"health":100,"useConsumeSystem":true,"hydratation":100,"hydratationSubstractionRate":3.0,"thirstDamage":1,)"
    R"("hydratationTimer":0.0,"satiety":100,"satietySubstractionRate":5.0,"hungerDamage":1,"satietyTimer":0.0,)"
    R"("playerPosition":{"x":0.0,"y":0.0,"z":0.0},"playerRotation":{"x":0.0,"y":0.0,"z":0.0,"w":0.0},)"
    R"("camRotation":{"x":0.0,"y":0.0,"z":0.0,"w":0.0},"targetDirection":{"x":0.0,"y":0.0},)"
    R"("mouseAbsolute":{"x":0.0,"y":0.0},"smoothMouse":{"x":0.0,"y":0.0},"money":520,"rank":4,"expn":75})",
    R"({"primaryWeaponString":"SCAR","secondaryWeaponString":"Glock","primaryWeaponAmmo":12,"secondaryWeaponAmmo":17,)"
    R"("primaryColor":{"r":0.8,"g":0.20784314,"b":0.20784314,"a":1.0},"secondaryColor":{"r":1.0,"g":1.0,"b":0.88235295,"a":1.0},)"
    R"("activeSlot":1})",
    R"({"itemNames":["Canned Beans","Grenade","Bandages"],"ammoNames":["5.56mm Rounds","9mm Rounds"],"ammoCount":[30,12]})",
};

const std::string kFragments[] = {
    "{", "}", "[", "]", ",", ":", "\"", "\\", "null", "true", "1e999", "-1e999", "NaN", "-0", "9223372036854775808",
    "-2147483649", "2147483648", "0.5", "\"\\u0000\"", "\"\\ud800\"", "\xff\xfe", "\xc3", std::string("\0", 1),
    "\"Grenade\"", "\"SCAR\"", "{\"r\":2}", "[[[[[[[[", "\n", "\xef\xbb\xbf",
};

// One damaged version of `text`.
std::string damage(std::string text, std::mt19937& rng) {
  auto pick = [&](std::size_t n) { return n == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const int edits = 1 + static_cast<int>(pick(4));
  for (int e = 0; e < edits; ++e) {
    switch (pick(7)) {
      case 0:  // torn: the write stopped part way
        text.resize(pick(text.size() + 1));
        break;
      case 1:  // flipped bits
        if (!text.empty()) text[pick(text.size())] ^= static_cast<char>(1u << pick(8));
        break;
      case 2:  // a random byte
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(pick(text.size() + 1)), static_cast<char>(pick(256)));
        break;
      case 3:  // a JSON-ish fragment
        text.insert(pick(text.size() + 1), kFragments[pick(std::size(kFragments))]);
        break;
      case 4: {  // a slice repeated
        const std::size_t at = pick(text.size() + 1), len = pick(text.size() - at + 1);
        text.insert(at, text.substr(at, len));
        break;
      }
      case 5: {  // deep nesting, closed, so the document may be whole and reach the reader's depth limit
        const std::size_t depth = pick(100000);
        text.insert(pick(text.size() + 1), std::string(depth, '[') + std::string(depth, ']'));
        break;
      }
      case 6: {  // a value of another type in place of a number
        const std::size_t digit = text.find_first_of("0123456789", pick(text.size() + 1));
        if (digit != std::string::npos) text.replace(digit, 1, kFragments[pick(std::size(kFragments))]);
        break;
      }
    }
  }
  return text;
}

class SaveFileFuzz : public ::testing::Test {
 protected:
  SaveFileFuzz() : dir_(testing_support::fresh_data_dir()), folder_(dir_) {
    engine::log::set_console_enabled(false);
  }
  ~SaveFileFuzz() override {
    engine::log::set_console_enabled(true);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  template <class R>
  void check(const std::string& text, const std::string& name) {
    const std::string path = game::save_file_path(folder_, name);
    ASSERT_TRUE(folder_.write_text(path, text));
    game::SaveFileRead<R> read = game::read_save_file<R>(folder_, path);
    switch (read.status) {
      case SaveFileStatus::loaded:
        ASSERT_EQ(folder_.read_text(path), text);
        break;
      case SaveFileStatus::set_aside:
        ASSERT_FALSE(folder_.exists(path));
        ASSERT_EQ(folder_.read_text(path + ".bad-1"), text);
        break;
      default:
        FAIL() << "unexpected status for " << text;
    }
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }

  std::string dir_;
  engine::DataFolder folder_;
};

TEST_F(SaveFileFuzz, DamagedFilesNeverCrashAReaderAndAreNeverLost) {
  std::mt19937 rng(20261223);
  for (int round = 0; round < 150; ++round) {
    check<game::PlayerStatsData>(damage(kSeeds[0], rng), "/Menu_playerData");
    check<game::WeaponManagerData>(damage(kSeeds[1], rng), "/Menu_weaponData");
    check<game::InventoryData>(damage(kSeeds[2], rng), "/Menu_inventoryData");
  }
}

TEST_F(SaveFileFuzz, ArbitraryBytesNeverCrashAReader) {
  std::mt19937 rng(7);
  for (int round = 0; round < 80; ++round) {
    std::string bytes(std::uniform_int_distribution<std::size_t>(0, 300)(rng), '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    check<game::PlayerStatsData>(bytes, "/Menu_playerData");
    check<game::InventoryData>(bytes, "/Menu_inventoryData");
  }
}

// The whole load in a scene, with all three files damaged at once.
class DamagedProfileLoad : public loadout_testing::LoadoutWorld {};

TEST_F(DamagedProfileLoad, TheSceneLoadsAndEveryDamagedFileSurvives) {
  engine::log::set_console_enabled(false);
  std::mt19937 rng(99);
  const std::string_view names[] = {game::kPlayerFileName, game::kWeaponFileName, game::kInventoryFileName};
  for (int round = 0; round < 40; ++round) {
    std::filesystem::remove_all(data_dir_);
    std::filesystem::create_directories(data_dir_);
    std::string texts[3];
    for (int f = 0; f < 3; ++f) {
      texts[f] = damage(kSeeds[f], rng);
      put_file(names[f], texts[f]);
    }
    open(round % 2 ? kMission : kHub);
    frames(2);
    rig.save->SaveInventory();
    for (int f = 0; f < 3; ++f) {
      // Usable: read, then written again by this scene. Unusable: kept aside byte for byte.
      const std::string aside = std::string(names[f]) + ".bad-1";
      if (has_file(aside)) {
        EXPECT_EQ(file(aside), texts[f]) << names[f];
      }
      EXPECT_TRUE(has_file(names[f])) << names[f];
    }
  }
  engine::log::set_console_enabled(true);
}

}  // namespace
