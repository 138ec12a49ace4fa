// The same seed plays the same game: the road recorded, played again and replayed, headless and
// in a window; a recording edited by one byte parts at the right frame; recordings of another
// version or torn ones are refused; the SAVE REPLAY controls write a recording that replays.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/aim_assist.h"
#include "app/game_app.h"
#include "app/version.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/script_player.h"
#include "engine/platform/window.h"
#include "engine/replay/recorder.h"
#include "engine/replay/recording.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/util/clock.h"
#include "engine/util/log.h"
#include "game/enemies/zombie_enemy.h"
#include "support/headless_world.h"

namespace {

namespace fs = std::filesystem;
namespace replay = engine::replay;

constexpr double kDt = 1.0 / 30.0;
constexpr std::uint64_t kTourSeed = 15;  // the seed on which scripts/road.txt wins its mission
const engine::DateTime kDay{2026, 12, 23, 11, 0, 0};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string road_script() { return read_file(fs::path(__FILE__).parent_path() / "../../scripts/road.txt"); }

// The whole game in-process as the executable sets it up, recorded as every run is, and played
// through the script player with the aim helper.
struct RoadRun {
  std::string dir = testing_support::fresh_data_dir();
  engine::Engine eng;

  explicit RoadRun(std::uint64_t seed = kTourSeed) : eng(config(dir, seed)) {
    engine::log::set_console_level(engine::log::Level::error);
    eng.set_clock(std::make_unique<engine::FixedClock>(kDay));
    content::register_scenes(eng.scene_table());
    eng.system<engine::Input>();
    eng.system<engine::ui::UiSystem>();
    eng.system<engine::AudioSystem>();
    app::start_recording(eng, {seed, kDay, kDt, content::kIntro, false});
    eng.system<app::AimAssist>();
  }
  ~RoadRun() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static engine::EngineConfig config(const std::string& d, std::uint64_t seed) {
    engine::EngineConfig c;
    c.data_dir = d;
    c.seed = seed;
    return c;
  }

  // Plays the script to its end from the intro; every 30 frames in the mission, where each
  // zombie stands.
  void play(const std::string& script, double max_seconds = 400) {
    auto& player = eng.system<engine::ScriptPlayer>();
    ASSERT_TRUE(player.load_text(script, "road"));
    ASSERT_TRUE(eng.open_scene(content::kIntro));
    for (double t = 0; t < max_seconds && !player.finished(); t += kDt) {
      eng.run_frame(kDt);
      if (eng.time().frame() % 30 == 0 && eng.current_scene()->build_index() == content::kMission) {
        std::vector<engine::Vec3> at;
        for (auto* z : eng.find_components<game::ZombieEnemy>(true)) at.push_back(z->transform().position());
        zombies.push_back(std::move(at));
      }
    }
    ASSERT_FALSE(player.failed()) << "the road stopped at line " << player.current_line();
    ASSERT_TRUE(player.finished());
  }

  replay::Recording recording() { return eng.system<replay::Recorder>().finish(); }
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) out[e.path().filename().string()] = read_file(e.path());
    return out;
  }
  std::string text_of(std::string_view name) {
    engine::SceneObject* o = eng.find(name, true);
    auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
    return t ? t->text : "<no " + std::string(name) + ">";
  }

  std::vector<std::vector<engine::Vec3>> zombies;
};

std::vector<std::pair<std::size_t, std::uint64_t>> checks_of(const replay::Recording& r) {
  std::vector<std::pair<std::size_t, std::uint64_t>> out;
  for (std::size_t i = 0; i < r.frames.size(); ++i)
    if (r.frames[i].state_hash) out.emplace_back(i + 1, *r.frames[i].state_hash);
  return out;
}

class Replays : public ::testing::Test {
 protected:
  ~Replays() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path file(const std::string& name) {
    fs::create_directories(dir_);
    return dir_ / name;
  }
  static void write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  // Replays the file headless as `revenant --headless --replay FILE` does; the exit status and
  // what it printed.
  std::pair<int, std::string> replay_file(const fs::path& p) {
    app::Options o;
    o.headless = true;
    o.replay = p.string();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int status = app::run(o);
    const std::string out = testing::internal::GetCapturedStdout();
    return {status, testing::internal::GetCapturedStderr() + out};
  }
  fs::path dir_ = fs::path(testing_support::fresh_data_dir());
};

// --- the road twice ------------------------------------------------------------------------

TEST_F(Replays, TheRoadPlayedTwiceOnOneSeedIsTheSameRunAndReplaysToTheSameState) {
  RoadRun a, b;
  a.play(road_script());
  b.play(road_script());
  ASSERT_EQ(a.eng.current_scene()->build_index(), content::kHub) << "the road did not come back to the hub";
  const replay::Recording ra = a.recording(), rb = b.recording();
  const auto checks = checks_of(ra);
  ASSERT_GT(checks.size(), 50u);
  EXPECT_EQ(checks, checks_of(rb));
  EXPECT_EQ(ra.final_hash, rb.final_hash);
  EXPECT_EQ(a.files(), b.files());
  ASSERT_FALSE(a.zombies.empty()) << "no zombie was seen in the mission";
  EXPECT_EQ(a.zombies, b.zombies);

  // Played back from its recording alone, the run ends in the same state.
  const fs::path rec = file("road.rvn");
  write(rec, replay::encode(ra));
  const auto [status, said] = replay_file(rec);
  EXPECT_EQ(status, app::kExitOk) << said;
  EXPECT_NE(said.find("the replay agrees"), std::string::npos) << said;
}

// One byte of one touch in the mission changed by hand: the replay parts at the first state
// check after that frame, and agreed at the one before.
TEST_F(Replays, OneByteOfInputChangedIsReportedAtTheFirstCheckAfterIt) {
  RoadRun run;
  run.play(road_script());
  replay::Recording r = run.recording();
  // The aim helper's finger only touches in the mission; take one of its moves half way in.
  std::vector<std::size_t> aim_frames;
  for (std::size_t i = 0; i < r.frames.size(); ++i)
    for (const engine::InputEvent& e : r.frames[i].events)
      if (e.kind == engine::InputEvent::Kind::touch && e.code == 91 && e.action == engine::TouchAction::move) aim_frames.push_back(i);
  ASSERT_GT(aim_frames.size(), 10u);
  const std::size_t k = aim_frames[aim_frames.size() / 2];

  // Where that event's x lies in the file: the frames before it, then its frame's fields.
  replay::Recording before = r;
  before.frames.resize(k);
  std::size_t at = replay::encode(before).size() - 8;  // without the final hash
  const replay::Frame& f = r.frames[k];
  at += 8 + 1 + (f.screen ? 8 : 0) + (f.state_hash ? 8 : 0) + 4;
  std::size_t index = 0;
  while (!(f.events[index].kind == engine::InputEvent::Kind::touch && f.events[index].code == 91)) ++index;
  at += index * 19 + 1 + 4 + 1 + 1 + 3;  // the top byte of x
  std::string bytes = replay::encode(r);
  float x = 0;
  std::memcpy(&x, bytes.data() + at - 3, 4);
  ASSERT_EQ(x, f.events[index].position.x) << "the offset does not find the event";
  bytes[at] = static_cast<char>(bytes[at] ^ 0x01);  // x moves a long way along the look field

  const fs::path edited = file("edited.rvn");
  write(edited, bytes);
  const auto [status, said] = replay_file(edited);
  EXPECT_EQ(status, app::kExitDiverged) << said;
  const std::size_t frame = k + 1;  // frames count from 1
  const std::size_t check = (frame + 29) / 30 * 30;
  EXPECT_NE(said.find("at frame " + std::to_string(check) + ":"), std::string::npos) << "edited frame " << frame << ": " << said;
  EXPECT_NE(said.find("last agreed at frame " + std::to_string(check - 30) + ")"), std::string::npos) << said;

  // The same file unedited agrees.
  write(edited, replay::encode(r));
  EXPECT_EQ(replay_file(edited).first, app::kExitOk);
}

// --- refused recordings ----------------------------------------------------------------------

TEST_F(Replays, ARecordingOfAnotherVersionOrATornOneIsRefusedWithTheReason) {
  replay::Recording r;
  r.game_version = app::kGameVersion;
  r.files = {{"prefs.json", "{}"}};
  r.frames.resize(40);
  for (auto& f : r.frames) f.dt = kDt;
  r.frames[3].events.push_back({engine::InputEvent::Kind::touch, 90, false, engine::TouchAction::down, {10, 20}, 0});
  r.frames[29].state_hash = 7;
  const std::string good = replay::encode(r);
  const replay::Decoded back = replay::decode(good, app::kGameVersion);
  ASSERT_TRUE(back.recording) << back.error;
  EXPECT_EQ(back.recording->frames.size(), 40u);
  EXPECT_EQ(back.recording->frames[3].events, r.frames[3].events);
  EXPECT_EQ(back.recording->frames[29].state_hash, std::optional<std::uint64_t>(7));

  replay::Recording older = r;
  older.game_version = "0.1.0";
  replay::Recording other_format = r;
  other_format.format_version = replay::kFormatVersion + 1;
  replay::Recording escaping = r;
  escaping.files = {{"../../.profile", "x"}};
  replay::Recording bad_dt = r;
  bad_dt.frames[5].dt = 5;
  std::string huge_count = good;
  std::memset(huge_count.data() + (good.size() - 8 - 40 * 13 - 19 - 8 - 4), 0xff, 4);  // the frame count
  struct Case {
    const char* what;
    std::string bytes;
    bool other_version;
    const char* says;
  };
  const Case cases[] = {
      {"another game version", replay::encode(older), true, "recorded by Revenant 0.1.0"},
      {"another format", replay::encode(other_format), true, "recording format"},
      {"not a recording", "hello", false, "not a Revenant recording"},
      {"a file name leading out", replay::encode(escaping), false, "no plain file name"},
      {"a frame time out of range", replay::encode(bad_dt), false, "frame time"},
      {"a frame count it cannot hold", huge_count, false, "more than it can hold"},
      {"bytes after its end", good + "x", false, "after its end"},
  };
  for (const Case& c : cases) {
    const replay::Decoded d = replay::decode(c.bytes, app::kGameVersion);
    EXPECT_FALSE(d.recording) << c.what;
    EXPECT_EQ(d.other_version, c.other_version) << c.what;
    EXPECT_NE(d.error.find(c.says), std::string::npos) << c.what << ": " << d.error;
  }
  // Cut anywhere, it is refused, never read past its end.
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(replay::decode(std::string_view(good).substr(0, n), app::kGameVersion).recording) << n;

  // The command line says why and exits 2, before any scene plays.
  const fs::path old_file = file("old.rvn");
  write(old_file, replay::encode(older));
  auto [status, said] = replay_file(old_file);
  EXPECT_EQ(status, app::kExitUsage);
  EXPECT_NE(said.find("cannot be replayed here: it was recorded by Revenant 0.1.0; this is Revenant " + std::string(app::kGameVersion)),
            std::string::npos)
      << said;
  const fs::path torn = file("torn.rvn");
  write(torn, good.substr(0, good.size() / 2));
  std::tie(status, said) = replay_file(torn);
  EXPECT_EQ(status, app::kExitUsage);
  EXPECT_NE(said.find("is not a recording this game can read"), std::string::npos) << said;
  std::tie(status, said) = replay_file(dir_ / "missing.rvn");
  EXPECT_EQ(status, app::kExitUsage);
  EXPECT_NE(said.find("there is no such file"), std::string::npos) << said;
}

// A replay never plays into a folder that holds a profile.
TEST_F(Replays, AReplayRefusesAFolderThatIsNotEmpty) {
  replay::Recording r;
  r.game_version = app::kGameVersion;
  r.frames.resize(3);
  for (auto& f : r.frames) f.dt = kDt;
  const fs::path rec = file("short.rvn");
  write(rec, replay::encode(r));
  const fs::path profile = file("profile");
  fs::create_directories(profile);
  write(profile / "Menu_playerData", "{\"money\":5000}");
  app::Options o;
  o.headless = true;
  o.replay = rec.string();
  o.data_dir = profile.string();
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::run(o), app::kExitFailed);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("is not empty"), std::string::npos);
  EXPECT_EQ(read_file(profile / "Menu_playerData"), "{\"money\":5000}");
}

// --- the player's SAVE REPLAY ----------------------------------------------------------------

// From the pause menu in the mission and from the end panel, the button writes the run so far
// into the data folder, says where, and the file replays to the state it was saved in.
TEST_F(Replays, SaveReplayOnThePauseMenuAndTheEndPanelWritesARunThatReplays) {
  const std::string road = road_script();
  const std::string to_mission = road.substr(0, road.find("touch 14.8% 34.7% 16"));
  const std::string to_end_panel = road.substr(0, road.find("tap ContinueButton"));
  ASSERT_NE(to_mission.size(), road.size());
  ASSERT_NE(to_end_panel.size(), road.size());
  struct Case {
    const char* where;
    std::string script;
    const char* note;
  };
  const Case cases[] = {
      {"the pause menu", to_mission + "tap PauseButton\nwait 0.5\ntap PauseSaveReplayButton\nwait-frames 2\n", "PauseReplayNote"},
      {"the end panel", to_end_panel + "tap SaveReplayButton\nwait-frames 2\n", "ReplayNote"},
  };
  for (const Case& c : cases) {
    RoadRun run;
    run.play(c.script);
    ASSERT_EQ(run.eng.current_scene()->build_index(), content::kMission) << c.where;
    const std::string note = run.text_of(c.note);
    ASSERT_EQ(note.rfind("Saved: replays/replay-2026-12-23-", 0), 0u) << c.where << ": " << note;
    const fs::path saved = fs::path(run.dir) / note.substr(std::strlen("Saved: "));
    ASSERT_TRUE(fs::exists(saved)) << saved;
    const auto [status, said] = replay_file(saved);
    EXPECT_EQ(status, app::kExitOk) << c.where << ": " << said;
  }
}

// The recording in memory is bounded: past the bound it keeps the run's first part, and that
// part replays to the state it ended in.
TEST_F(Replays, ARunLongerThanTheBoundKeepsItsFirstPartAndThatReplays) {
  RoadRun run;
  run.eng.system<replay::Recorder>().max_frames = 200;
  run.play("tap ConsentPersonalized 15\nwait 12\n");
  ASSERT_GT(run.eng.time().frame(), 300u);
  EXPECT_TRUE(run.eng.system<replay::Recorder>().full());
  const replay::Recording r = run.recording();
  EXPECT_EQ(r.frames.size(), 200u);
  const fs::path rec = file("first-part.rvn");
  write(rec, replay::encode(r));
  const auto [status, said] = replay_file(rec);
  EXPECT_EQ(status, app::kExitOk) << said;
}

// --- in a window ------------------------------------------------------------------------------

// The road in a window (under a virtual display in the tests) is the run it is headless: the
// same state at every check, and its recording replayed headless ends in the same state.
TEST_F(Replays, TheRoadInAWindowIsTheRunItIsHeadless) {
  if (!engine::platform::display_available()) GTEST_SKIP() << "no display";
  const fs::path script = file("road.txt");
  write(script, road_script());
  auto options = [&](bool headless, const std::string& name) {
    app::Options o;
    o.headless = headless;
    o.windowed = !headless;
    o.seed = kTourSeed;
    o.seed_given = true;
    o.fixed_dt = kDt;
    o.aim_assist = true;
    o.script = script.string();
    o.frames = 800;  // through the hub and into the mission: a window draws slowly
    o.data_dir = (dir_ / (name + "-data")).string();
    o.record = (dir_ / (name + ".rvn")).string();
    return o;
  };
  const app::Options windowed = options(false, "window"), headless = options(true, "headless");
  testing::internal::CaptureStderr();
  ASSERT_EQ(app::run(windowed), app::kExitOk);
  ASSERT_EQ(app::run(headless), app::kExitOk);
  testing::internal::GetCapturedStderr();
  const auto w = replay::decode(read_file(windowed.record), app::kGameVersion);
  const auto h = replay::decode(read_file(headless.record), app::kGameVersion);
  ASSERT_TRUE(w.recording && h.recording) << w.error << h.error;
  EXPECT_TRUE(w.recording->windowed);
  ASSERT_EQ(w.recording->frames.size(), 800u);
  EXPECT_EQ(checks_of(*w.recording), checks_of(*h.recording));
  EXPECT_EQ(w.recording->final_hash, h.recording->final_hash);

  const auto [status, said] = replay_file(windowed.record);
  EXPECT_EQ(status, app::kExitOk) << said;
}

}  // namespace
