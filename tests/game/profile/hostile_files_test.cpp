// Files built to hurt, through the game's real readers: none crashes or hangs the start, none
// costs more than its size, a file past a limit is kept aside byte for byte, and a number out of
// range never costs the player a profile that is otherwise whole. How long a start takes with
// each is shown by bench/persist_bench, not timed here.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/persist/data_folder.h"
#include "engine/persist/prefs.h"
#include "engine/util/log.h"
#include "support/loadout_world.h"
#include "game/profile/profile_records.h"
#include "support/scratch.h"

namespace {

using game::kInventoryFileName;
using game::kPlayerFileName;
using loadout_testing::LoadoutWorld;

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string repeated(std::string_view piece, int n) {
  std::string s;
  s.reserve(piece.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

std::string many_keys(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\"k" + std::to_string(i) + "\":0,";
  return s;
}

std::string player_with(const std::string& extra, int money = 520) {
  return "{" + extra + "\"money\":" + std::to_string(money) + ",\"rank\":4,\"expn\":75}";
}

class HostileSaveFiles : public LoadoutWorld {};

TEST_F(HostileSaveFiles, EachShapeIsReadWithinItsBoundsOrKeptAside) {
  enum class Outcome { kept, set_aside };
  struct Shape {
    const char* what;
    std::string text;
    Outcome outcome;
    int money;  // the profile the scene goes on with
  };
  const Shape shapes[] = {
      {"nested 70,000 deep", player_with("\"x\":" + nested(70000) + ","), Outcome::set_aside, 0},
      {"nested one past the limit", player_with("\"x\":" + nested(64) + ","), Outcome::set_aside, 0},
      {"nested at the limit", player_with("\"x\":" + nested(63) + ","), Outcome::kept, 520},
      {"100,000 unknown keys", player_with(many_keys(100000)), Outcome::kept, 520},
      {"more values than any file may hold", player_with("\"x\":[0" + repeated(",0", 1'000'000) + "],"), Outcome::set_aside, 0},
      {"larger than any file may be", player_with("\"x\":\"" + std::string(9 * 1024 * 1024, 'a') + "\","), Outcome::set_aside, 0},
      {"an unused field out of the float range", player_with("\"playerPosition\":{\"x\":1e308,\"y\":0,\"z\":0},"), Outcome::kept, 520},
      {"an unused int field out of range", player_with("\"thirstDamage\":99999999999,"), Outcome::kept, 520},
      {"money one past the int range", R"({"money":2147483648,"rank":4,"expn":75})", Outcome::kept, 2147483647},
      {"money at the top of the int range", player_with("", 2147483647), Outcome::kept, 2147483647},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.what);
    std::filesystem::remove_all(data_dir_);
    std::filesystem::create_directories(data_dir_);
    put_file(kPlayerFileName, s.text);
    engine::log::Capture log;
    open(kHub);
    EXPECT_EQ(rig.save->MoneyCash, s.money);
    if (s.outcome == Outcome::set_aside) {
      EXPECT_EQ(file(std::string(kPlayerFileName) + ".bad-1"), s.text) << "kept aside byte for byte";
      EXPECT_GE(log.count(engine::log::Level::error, "Menu_playerData"), 1u);
    } else {
      EXPECT_FALSE(has_file(std::string(kPlayerFileName) + ".bad-1"));
      EXPECT_EQ(rig.save->Rank, 4);
    }
  }
}

TEST_F(HostileSaveFiles, ANumberOutOfRangeInAUsedFieldIsClampedWithAWarning) {
  put_file(kPlayerFileName, R"({"playerPosition":{"x":1e308},"money":2147483648,"rank":-9999999999,"expn":1.0e12})");
  engine::log::Capture log;
  open(kMission);
  EXPECT_EQ(rig.save->MoneyCash, 2147483647);
  EXPECT_EQ(rig.save->Rank, 1);  // clamped to the int range, then to the lowest rank
  EXPECT_EQ(rig.save->Current_EXP, 2147483647);
  EXPECT_EQ(log.count(engine::log::Level::warning, "money: 2147483648 is out of range; using 2147483647"), 1u);
  EXPECT_EQ(log.count(engine::log::Level::warning, "playerPosition.x"), 1u);
  EXPECT_FALSE(has_file(std::string(kPlayerFileName) + ".bad-1"));
}

TEST_F(HostileSaveFiles, ItemsPastAFullInventoryMakeNoObject) {
  std::string names;
  for (int i = 0; i < 300000; ++i) names += i ? ",\"Grenade\"" : "\"Grenade\"";
  put_file(kInventoryFileName, "{\"itemNames\":[" + names + "],\"ammoNames\":[\"9mm Rounds\"],\"ammoCount\":[5]}");
  engine::log::Capture log;
  engine_.open_scene(kMission);
  const std::size_t before = engine_.component_count();
  frames(1);
  EXPECT_EQ(rig.inventory->characterItems.size(), 16u) << "the grid is full";
  // Sixteen copies were made, each with its few components; not 300,000.
  EXPECT_LT(engine_.component_count() - before, 16u * 20u);
  EXPECT_EQ(log.count(engine::log::Level::warning, "299985 more saved items are not restored"), 1u);
}

TEST_F(HostileSaveFiles, SomethingThatIsNotAFileAtASavePathIsNamedAndNeverWaitedOn) {
  ASSERT_EQ(::mkfifo(file_path(kPlayerFileName).c_str(), 0644), 0);
  std::filesystem::create_directory(file_path(kInventoryFileName));
  engine::log::Capture log;
  open(kHub);  // would wait forever if the FIFO were opened to read
  EXPECT_EQ(rig.save->MoneyCash, 0);
  EXPECT_EQ(log.count(engine::log::Level::error, "is not a file"), 2u);
  // The FIFO is replaced by the fresh profile; the folder stays, and its save is counted failed.
  EXPECT_TRUE(has_file(kPlayerFileName));
  EXPECT_TRUE(std::filesystem::is_directory(file_path(kInventoryFileName)));
  EXPECT_GE(engine_.data_folder().failed_saves(), 1u);
  EXPECT_NE(engine_.data_folder().last_failure().find("a folder named Menu_inventoryData is in the way"), std::string::npos);
}

// The preference store, read when the engine starts (before the intro).
TEST(HostilePrefs, EachShapeIsReadWithinItsBoundsOrKeptAside) {
  struct Shape {
    const char* what;
    std::function<void(const std::string& path)> make;
    bool kept;
  };
  auto text = [](std::string t) { return [t](const std::string& path) { testing_support::put(path, t); }; };
  const Shape shapes[] = {
      {"nested 70,000 deep", text("{\"version\":1,\"ints\":{\"is_muted\":0},\"x\":" + nested(70000) + "}"), false},
      {"50 MB", text("{\"version\":1,\"strings\":{\"x\":\"" + std::string(50 * 1024 * 1024, 'a') + "\"}}"), false},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, false},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, false},
      {"100,000 keys", text("{\"version\":1,\"ints\":{" + many_keys(100000) + "\"is_muted\":0}}"), true},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.what);
    testing_support::ScratchDir dir;
    const std::string path = dir.path + "/prefs.json";
    s.make(path);
    engine::log::Capture log;
    engine::DataFolder folder(dir.path);
    engine::Prefs prefs(folder);
    EXPECT_EQ(prefs.get_int("is_muted", 1), s.kept ? 0 : 1);
    if (!s.kept) {
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path + ".bad-1"))) << "kept aside";
      EXPECT_EQ(log.count(engine::log::Level::error, "cannot be used"), 1u);
      prefs.set_int("is_muted", 0);  // and a fresh file takes its place
      EXPECT_TRUE(std::filesystem::is_regular_file(path));
    }
  }
}

}  // namespace
