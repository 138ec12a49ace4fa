// Every mission of the board, won by the bot (bot.h) through the controls only. Each mission is
// started from the hub as a player starts it: the world map, the board's point touched where it
// shows, the briefing's start control, the loading screen. The board is the rules' own stored
// board ("do_once_mission" 1, "missionsstored" naming the point), in a profile the save files
// hold: rank 10, a rifle with four boxes of rounds, a bag of first aid, food and water. Missions
// 1 and 5 have no point on the hub's map (11 and 15 ask for the same enemies), so those two are
// handed to the mission scene the way the hub hands over any mission, by its two keys.
//
// REVENANT_BOT_TABLE=FILE writes the table of missions played (tools/bot-table makes docs/bot.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/bot/bot.h"
#include "support/road_world.h"
#include "engine/input/script_player.h"
#include "engine/platform/window.h"
#include "engine/render/image.h"
#include "engine/render/gl/gl_renderer.h"
#include "content/hub/hub_world_map.h"
#include "engine/ui/text.h"
#include "game/hub/menu_main.h"
#include "game/hub/which_mission.h"
#include "game/mission/mission_menu.h"
#include "game/profile/profile_records.h"

namespace bot {
namespace {

constexpr int kRank = 10;  // three, two and one of the mission's kinds

struct Row {
  int mission = 0;
  std::string title, objective, kinds;
  Outcome outcome;
  bool from_board = true;
};

std::map<int, Row>& rows() {
  static std::map<int, Row> r;
  return r;
}

// The objective list as the play screen shows it at the start ("1. Take down 1 Zombie
// Walker(s) \n2. ..."), as one line, and the kinds it names.
void read_objectives(const std::string& text, std::string& objective, std::string& kinds) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t take = line.find("Take down ");
    if (take == std::string::npos) continue;
    std::string what = line.substr(take + 10);
    while (!what.empty() && what.back() == ' ') what.pop_back();
    if (!objective.empty()) objective += ", ";
    objective += what;
    std::string kind = what.substr(what.find(' ') + 1);
    if (kind.size() > 3 && kind.ends_with("(s)")) kind.resize(kind.size() - 3);
    if (!kinds.empty()) kinds += ", ";
    kinds += kind;
  }
}

// REVENANT_BOT_SEED=N plays on another seed, to see that the bot is no fit to one run.
std::uint64_t seed() {
  const char* s = std::getenv("REVENANT_BOT_SEED");
  return s && *s ? std::strtoull(s, nullptr, 10) : 20261223;  // the road tests' seed
}

class BotWorld : public road::RoadWorld {
 protected:
  static constexpr double kMissionTime = 600;  // [Units: s, game time] the bot's budget per mission

  BotWorld() : road::RoadWorld(seed()) {
    engine_.system<Bot>();
    // A returning player: the tutorial answered, the gift and today's reward taken, adverts
    // declined, so nothing stands between the hub and the map.
    prefs().set_int("tutorial_first", 1);
    prefs().set_int("welcome_gift", 1);
    prefs().set_string("LastDateSpun", "2026-12-23");
    prefs().set_int("ConsentState", 1);
    prefs().set_string("AdsStatusIsSet", "Yes");
    prefs().set_string("AdsEnabled", "No");
    save_profile({});
  }
  // What the save files hold: the profile, the loadout and the bag.
  struct Profile {
    int rank = kRank;
    int rounds = 30;  // in the AR15
    std::vector<std::string> items{"First Aid Kit", "First Aid Kit", "Bandages", "Bandages", "Canned Beans",
                                   "Water Bottle", "Water Bottle"};
    int boxes = 4;  // of thirty 5.56mm rounds
  };
  void save_profile(const Profile& p) {
    write(game::kPlayerFileName, nlohmann::ordered_json{{"health", 100}, {"money", 250}, {"rank", p.rank}, {"expn", 0}}.dump());
    write(game::kWeaponFileName, nlohmann::ordered_json{{"primaryWeaponString", "AR15"},
                                                        {"secondaryWeaponString", ""},
                                                        {"primaryWeaponAmmo", p.rounds},
                                                        {"secondaryWeaponAmmo", 0}}
                                     .dump());
    nlohmann::ordered_json bag{{"itemNames", p.items}, {"ammoNames", nlohmann::json::array()}, {"ammoCount", nlohmann::json::array()}};
    for (int i = 0; i < p.boxes; ++i) {
      bag["ammoNames"].push_back("5.56mm Rounds");
      bag["ammoCount"].push_back(30);
    }
    write(game::kInventoryFileName, bag.dump());
  }

  // One frame of the game; a window's run draws and shows it too.
  virtual void frame() { engine_.run_frame(kDt); }
  bool run_for(const std::function<bool()>& done, double max_seconds) {
    for (double t = 0; t < max_seconds; t += kDt) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // An input script played to its end, as the road tests play them.
  void script(const std::string& text, const std::string& source) {
    auto& player = engine_.system<engine::ScriptPlayer>();
    ASSERT_TRUE(player.load_text(text, source)) << source;
    run_for([&] { return player.finished(); }, 120);
    ASSERT_FALSE(player.failed()) << source << ": " << (player.errors().empty() ? "" : player.errors().back());
    ASSERT_TRUE(player.finished()) << source << ": still at line " << player.current_line();
  }
  void write(std::string_view name, const std::string& text) { std::ofstream(data_dir_ + std::string(name)) << text; }
  std::string text_of(std::string_view object) {
    engine::SceneObject* o = engine_.find(object, true);
    const auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
    return t ? t->text : "<no " + std::string(object) + ">";
  }

  // The board's position of mission `m` on the hub's map, or -1 when the map has no point for it.
  static int board_position(int m) {
    for (int i = 1; i < content::hub::kMapMissionCount; ++i)  // the board draws positions 1 to 14
      if (content::hub::kMapMissions[i] == m) return i;
    return -1;
  }

  // From the hub into mission `m`: true when the mission scene runs with the rifle in hand.
  void enter(int m, Row& row) {
    const int position = board_position(m);
    row.from_board = position >= 0;
    if (row.from_board) {
      prefs().set_int("do_once_mission", 1);
      prefs().set_string("missionsstored", std::to_string(position));
      ASSERT_TRUE(engine_.open_scene(content::kHub));
      script("wait-scene Menu 20\nwait 2\ntap WorldMapButton\nwait 3\n", "to the map");
      auto* menu = engine_.find_component<game::MenuMain>();
      ASSERT_NE(menu, nullptr);
      ASSERT_EQ(menu->list, std::vector<int>{position});
      engine::SceneObject* point = menu->all_missionPoints.at(static_cast<std::size_t>(position));
      script(touch_line(point->transform().position()) + "wait 2\n", "touch the mission point");
      ASSERT_TRUE(menu->mission_start) << "the touch selected no mission point";
      script("tap StartMission\nwait-scene Mission 30\n", "start the mission");
      ASSERT_EQ(prefs().get_int("transfer_mission_value", -1), m);
    } else {
      // The title the hub would write for it.
      prefs().set_int("transfer_mission_value", m);
      prefs().set_string("transfer_mission_value_title",
                         std::string(m == 1 ? "Rank B - Mission " : "Rank A - Mission ") + std::to_string(kRank) + (m == 1 ? "BD" : "FH"));
      ASSERT_TRUE(engine_.open_scene(content::kMission));
      script("wait-scene Mission 30\n", "into the mission");
    }
    row.title = prefs().get_string("transfer_mission_value_title");
    script("wait 1.5\ntap WeaponButton 10\nwait 1\n", "the rifle in hand");
    ASSERT_EQ(text_of("WeaponText"), "AR15");
    read_objectives(text_of("ObjectiveText"), row.objective, row.kinds);
  }

  // Plays mission `m` from the hub to its headline; the row of the table it makes.
  Row play_mission(int m) {
    Row row;
    row.mission = m;
    const auto t0 = std::chrono::steady_clock::now();
    enter(m, row);
    if (std::getenv("REVENANT_BOT_TRACE"))
      std::printf("into the mission in %.2f s of wall time\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (HasFatalFailure()) return row;
    Bot& bot = engine_.system<Bot>();
    bot.start();
    // REVENANT_BOT_TRACE=1 prints what the bot is doing every two seconds, to follow a mission.
    const bool trace = std::getenv("REVENANT_BOT_TRACE") != nullptr;
    int n = 0;
    const bool ended = run_for(
        [&] {
          if (trace && n++ % 60 == 0) std::printf("%6.1f %s\n", engine_.time().now(), bot.status().c_str());
          return !bot.playing();
        },
        kMissionTime);
    EXPECT_TRUE(ended) << "mission " << m << " still running after " << kMissionTime << " s: " << bot.status();
    row.outcome = bot.outcome();
    return row;
  }
};

class BotPlays : public BotWorld, public ::testing::WithParamInterface<int> {};

TEST_P(BotPlays, WinsTheMissionThroughTheControls) {
  const int m = GetParam();
  const Row row = play_mission(m);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(row.outcome.won || row.outcome.lost) << "mission " << m << " did not end";
  EXPECT_TRUE(row.outcome.won) << "mission " << m << " lost: " << engine_.system<Bot>().status();
  // The counters the objective list shows are all down, and the end panel says so.
  auto* mm = engine_.find_component<game::missionMenu>();
  ASSERT_NE(mm, nullptr);
  EXPECT_LE(std::max({mm->num_zombiewalker, mm->num_zombiecrawler, mm->num_armsdealer, mm->num_zombiedog,
                      mm->num_zombiesoldier, mm->num_zombierunner}),
            0);
  EXPECT_EQ(prefs().get_int("do_once_mission", -1), 0);
  rows()[m] = row;
}

INSTANTIATE_TEST_SUITE_P(EveryMission, BotPlays, ::testing::Range(0, 16),
                         [](const ::testing::TestParamInfo<int>& i) { return "Mission" + std::to_string(i.param); });

// A player whose rifle is dry and who carries no rounds takes the knife, closes in and wins
// with it; the bites it takes on the way are healed from the bag once the street is clear.
TEST_F(BotWorld, DryItWinsWithTheKnifeAndHealsFromTheBag) {
  save_profile({.rank = 10, .rounds = 0, .boxes = 0});
  const Row row = play_mission(8);  // three walkers and two dogs
  if (HasFatalFailure()) return;
  EXPECT_TRUE(row.outcome.won) << engine_.system<Bot>().status();
  EXPECT_EQ(row.outcome.shots, 0);
  EXPECT_GE(row.outcome.knife_swings, 5);
  EXPECT_GE(row.outcome.items_used, 1);
  EXPECT_EQ(text_of("WeaponText"), "Empty Slot 2");  // the knife stands in for the empty slot
}

// In a window, for a person to watch: with REVENANT_BOT_SHOTS=DIR set (and REVENANT_BOT_MISSION,
// mission 7 when unset) the bot plays one mission on screen and a picture of every second
// second of it goes to DIR. Skipped without it; tools/bot-shots runs it on a virtual display.
class BotOnScreen : public BotWorld {
 protected:
  void frame() override {
    if (window_) window_->begin_frame();
    engine_.run_frame(kDt);
    const bool in_mission = scene_index() == content::kMission;
    // Every second second, and the first frames of the first few bursts.
    const bool burst = engine_.system<Bot>().firing() && !was_firing_ && bursts_ < 6;
    was_firing_ = engine_.system<Bot>().firing();
    bursts_ += burst;
    if (window_ && in_mission && (++frames_in_mission_ % 60 == 0 || burst)) {
      char name[64];
      std::snprintf(name, sizeof name, "/m%d-%05.1f%s.png", mission_, engine_.time().now(), burst ? "-fire" : "");
      std::string error;
      if (!engine::write_png(dir_ + name, window_->renderer().read_pixels(), error)) ADD_FAILURE() << error;
    }
    if (window_) window_->present();
  }
  std::unique_ptr<engine::platform::Window> window_;
  std::string dir_;
  int mission_ = 7;
  int frames_in_mission_ = 0;
  bool was_firing_ = false;
  int bursts_ = 0;
};

TEST_F(BotOnScreen, PlaysAMissionInAWindow) {
  const char* dir = std::getenv("REVENANT_BOT_SHOTS");
  if (!dir || !*dir) GTEST_SKIP() << "set REVENANT_BOT_SHOTS=DIR to watch the bot in a window";
  if (!engine::platform::display_available()) GTEST_SKIP() << "no display";
  dir_ = dir;
  std::filesystem::create_directories(dir_);
  if (const char* m = std::getenv("REVENANT_BOT_MISSION")) mission_ = std::atoi(m);
  engine::platform::WindowOptions wo;
  wo.width = engine_.screen().width();
  wo.height = engine_.screen().height();
  std::string error;
  window_ = engine::platform::Window::open(engine_, wo, error);
  ASSERT_NE(window_, nullptr) << error;
  engine_.set_headless(false);
  const Row row = play_mission(mission_);
  EXPECT_TRUE(row.outcome.won) << engine_.system<Bot>().status();
  std::printf("mission %d: won %d in %.1f s, health %d, %d rounds\n", mission_, row.outcome.won, row.outcome.seconds,
              row.outcome.health, row.outcome.shots);
}

// The table, when asked for, once every mission of this run has been played.
class Table : public ::testing::Environment {
 public:
  void TearDown() override {
    const char* path = std::getenv("REVENANT_BOT_TABLE");
    if (!path || !*path) return;
    std::ofstream out(path);
    out << "# The bot's missions\n\n"
           "A bot (`tests/app/bot/bot.h`) plays every mission of the board to a win, headless, through the\n"
           "on-screen controls only: a thumb on the stick, one on the look field, one on FIRE and one that\n"
           "taps buttons (WEAPON, RELOAD, BAG, the bag's slots and USE). It sees what the screen shows: the\n"
           "minimap's enemy icons (within its 45 m), the marks of the enemy strip along the bottom edge, the\n"
           "crosshair (the shot's own ray) and the pull of the player's aim assist (on by default for touch),\n"
           "and the heads-up lines. It knows the streets and where it stands, as a player who has walked\n"
           "them does, and never reads where a zombie is beyond the minimap and the strip. It walks the\n"
           "crossings, streets near a living mark first; turns to an icon and fires when the crosshair is on\n"
           "a zombie within 40 m; goes round a building that stands between; steps back from one closer than\n"
           "4 m; reloads; takes the knife when dry; heals, eats and drinks from the bag when no zombie is\n"
           "near, and only where nothing of the item is wasted.\n\n"
           "Each mission starts in the hub: the world map, the board's point touched where it shows, the\n"
           "briefing's start control, the loading screen. The board is the rules' own stored board\n"
           "(\"do_once_mission\" 1, \"missionsstored\" naming the point). Missions 1 and 5 have no point on the\n"
           "hub's map (11 and 15 ask for the same enemies), so they are handed to the mission scene by the\n"
           "two keys the hub writes (\"(keys)\" below).\n\n"
           "Profile, from the save files: rank " << kRank << " (three, two and one of a mission's kinds), an AR15\n"
           "with 30 rounds and four boxes of 5.56mm, two First Aid Kits, two Bandages, Canned Beans and two\n"
           "Water Bottles. Seed 20261223, fixed 1/30 s frames; a mission may take 600 s of game time.\n\n"
           "Run: `bot_tests` (ctest label `bot`, one test per mission, so `ctest -j` plays them side by\n"
           "side; `ctest -LE bot` leaves them out). `tools/bot-table` rewrites this page;\n"
           "`REVENANT_BOT_TRACE=1` prints what the bot does every two seconds; `tools/bot-shots [MISSION]`\n"
           "plays one mission in a window on a virtual screen and keeps pictures of it. A mission takes 1 to\n"
           "8 s of wall time in Release (most of a headless frame is the minimap redrawing itself): about a\n"
           "minute for all sixteen in one process, under 20 s with `ctest -j 8`.\n\n"
           "| mission | title | objective | enemy kinds | won | time to win (s) | health left | rounds fired | items used |\n"
           "|---|---|---|---|---|---|---|---|---|\n";
    double total = 0;
    for (const auto& [m, r] : rows()) {
      char secs[32];
      std::snprintf(secs, sizeof secs, "%.1f", r.outcome.seconds);
      total += r.outcome.seconds;
      out << "| " << m << (r.from_board ? "" : " (keys)") << " | " << r.title << " | " << r.objective << " | " << r.kinds
          << " | " << (r.outcome.won ? "yes" : "no") << " | " << secs << " | " << r.outcome.health << " | "
          << r.outcome.shots << " | " << r.outcome.items_used << " |\n";
    }
    char line[160];
    std::snprintf(line, sizeof line, "\n%zu missions, %.0f s of game time in all.\n", rows().size(), total);
    out << line;
  }
};

const auto* const kTable = ::testing::AddGlobalTestEnvironment(new Table);

}  // namespace
}  // namespace bot
