// The kill harness's driver (see tools/kill-harness and docs/reliability.md): the real game
// in-process and headless, as the executable sets it up, playing hub trades and rewards through
// their controls while the harness kills it at random instants.
//
//   revenant-kill-driver play DIR [REFERENCE]   plays the trades on DIR; with REFERENCE, writes
//                                               there the profile after every frame (one line a
//                                               state: a hash of the three save files and the
//                                               preference file)
//   revenant-kill-driver check DIR REFERENCE    starts on DIR as the game does (finishing or
//                                               rolling back a save cut short), and exits 0 when
//                                               the profile is one of REFERENCE's states, 1 when
//                                               it is a mix, 2 on a usage error
//
// Every run of `play` on the same starting folder is the same run (seed, date and frame time are
// fixed), so the states one uninterrupted run passes through are exactly the profiles a kill may
// leave: before or after each save.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/script_player.h"
#include "engine/persist/data_folder.h"
#include "engine/ui/ui_system.h"
#include "engine/util/clock.h"
#include "engine/util/log.h"

namespace {

constexpr const char* kFiles[] = {"/Menu_playerData", "/Menu_weaponData", "/Menu_inventoryData", "/prefs.json"};
constexpr int kRounds = 12;

// The welcome gift and rounds of every trade the store has (an item and a weapon bought, an item
// and a weapon sold), then out to the title screen and back, where the daily reward waits, and
// more rounds.
std::string trades_script() {
  auto rounds = [](int first) {
    std::string s;
    for (int round = first; round < first + kRounds / 2; ++round)
      s += "tap BuyItem" + std::to_string(round % 4) +
           "\n"
           "tap ConfirmBuy\n"
           "tap BuyWeapon4\n"
           "tap ConfirmBuy\n"
           "tap InventoryTab\n"
           "tap Grid/Slot0\n"
           "tap SellItem\n"
           "tap ConfirmSell\n"
           "tap SellWeapon1\n"
           "tap ConfirmSell\n"
           "tap StoreTab\n";
    return s;
  };
  return "wait-scene Menu 20\n"
         "tap AcceptWelcome 10\n" +
         rounds(0) +
         "tap TitleScreenButton\n"
         "wait-scene TitleScreen 20\n"
         "tap StartButton 10\n"
         "tap TutorialNo 10\n"
         "wait-scene Menu 20\n"
         "tap AcceptDaily 10\n" +
         rounds(kRounds / 2) +
         // A mission, left through the exit window: the end of a mission saves too.
         "tap WorldMapButton\n"
         "tap ConsentPersonalized 10\n"  // the advert's consent question, first asked here
         "wait 3\n"
         "touch 72.3% 58%\ntouch 72.3% 62%\ntouch 72.3% 66%\ntouch 72.3% 70%\n"
         "touch 72.3% 74%\ntouch 72.3% 78%\ntouch 72.3% 82%\n"
         "wait 2\n"
         "tap StartMission 10\n"
         "wait-scene Mission 30\n"
         "tap ExitButton 30\n"
         "tap YesExitButton 10\n"
         "wait-object GameOverText 10\n"
         "wait 1\n"
         "quit\n";
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The profile on disk, as one number.
std::string profile_state(const std::string& dir) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char* name : kFiles) {
    for (unsigned char c : file_text(dir + name) + '\x1f') {
      h ^= c;
      h *= 0x100000001b3ull;
    }
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

int play(const std::string& dir, const char* reference_path) {
  std::unique_ptr<std::ofstream> reference;
  std::string last;
  auto record = [&] {
    if (!reference) return;
    std::string state = profile_state(dir);
    if (state == last) return;
    last = state;
    *reference << state << '\n';
  };
  if (reference_path) {
    reference = std::make_unique<std::ofstream>(reference_path);
    record();  // the folder before the game touches it
  }

  engine::log::set_console_level(engine::log::Level::error);
  engine::EngineConfig config;
  config.data_dir = dir;
  config.seed = 20261223;
  engine::Engine eng(config);
  eng.set_clock(std::make_unique<engine::FixedClock>(engine::DateTime{2026, 12, 23, 11, 0, 0}));
  content::register_scenes(eng.scene_table());
  eng.system<engine::Input>();
  eng.system<engine::ui::UiSystem>();
  eng.system<engine::AudioSystem>();
  auto& player = eng.system<engine::ScriptPlayer>();
  if (!player.load_text(trades_script(), "trades")) return 2;
  record();
  if (!eng.open_scene(content::kHub)) return 2;
  record();
  for (int frame = 0; frame < 100000 && !eng.quit_requested() && !player.failed(); ++frame) {
    eng.run_frame(1.0 / 30.0);
    record();
  }
  if (player.failed()) {
    std::fprintf(stderr, "revenant-kill-driver: the trades script stopped at line %d\n", player.current_line());
    return 1;
  }
  return 0;
}

int check(const std::string& dir, const std::string& reference_path) {
  std::ifstream in(reference_path);
  if (!in) {
    std::fprintf(stderr, "revenant-kill-driver: cannot read %s\n", reference_path.c_str());
    return 2;
  }
  std::set<std::string> states;
  for (std::string line; std::getline(in, line);) states.insert(line);
  engine::log::set_console_level(engine::log::Level::error);
  {
    engine::DataFolder folder(dir);  // finishes or rolls back what the kill cut short
  }
  const std::string state = profile_state(dir);
  if (states.count(state)) return 0;
  std::fprintf(stderr, "revenant-kill-driver: %s holds a profile no uninterrupted run passes through (%s)\n", dir.c_str(),
               state.c_str());
  for (const char* name : kFiles) std::fprintf(stderr, "  %s: %s\n", name, file_text(dir + name).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "play" && (argc == 3 || argc == 4)) return play(argv[2], argc == 4 ? argv[3] : nullptr);
  if (mode == "check" && argc == 4) return check(argv[2], argv[3]);
  std::fputs("usage: revenant-kill-driver play DIR [REFERENCE] | check DIR REFERENCE\n", stderr);
  return 2;
}
