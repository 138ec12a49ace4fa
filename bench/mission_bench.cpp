// The real mission scene, headless, with 30, 200 and 1,000 zombies of all six kinds spread over
// the level's enemy spawn points: animators, vision checks, friend scans, ragdoll bodies,
// navigation agents and all. One iteration is one frame (1/30 s), after a warm-up. The scene of
// each N is set up once, however often the library calls the case; the counters give the set-up
// time (beside it the bake a player's first mission makes once, the hub's build before it, and
// the making of the sounds, which the game does on a thread of its own from its start, long
// before a mission), the resident memory with the scene running and the process's peak so far.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "process_memory.h"
#include "content/mission/mission_level.h"
#include "content/mission/mission_scene.h"
#include "content/catalogue/sounds.h"
#include "content/scenes.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/navigation.h"
#include "engine/util/log.h"
#include "game/mission/mission_menu.h"

namespace {

constexpr double kDt = 1.0 / 30.0;
constexpr int kWarmup = 60;

using bench_memory::peak_rss_mb;
using bench_memory::rss_mb;

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Mission {
  std::string dir;
  std::unique_ptr<engine::Engine> engine;
  game::missionMenu* menu = nullptr;
  double setup_ms = 0;
  double setup_cpu_ms = 0;  // the same in this thread's processor time, which other work on the machine disturbs less
  double rss_mb = 0;
  bool mesh_loaded = false;  // the set-up read the kept mesh rather than baking it

  ~Mission() {
    engine.reset();
    std::filesystem::remove_all(dir);
  }
};

// A player's first mission bakes the level's navigation mesh into their data folder; every later
// one loads it. The bake is made once, here, from the level alone, and its time kept. Then the hub
// is opened in that folder, as every player's process does before a mission (the title and the
// hub come first): its load writes the profile's files, and the pictures the hub shares with the
// mission are made there, once a process, as in the game; its build is timed as `hub_ms`. Each N
// then starts from a copy of that folder, as a player's does after their first mission, and its
// set-up is what a player's mission start costs.
struct FirstStart {
  std::string dir = (std::filesystem::temp_directory_path() / "revenant-mission-bench-first").string();
  double bake_ms = 0;
  double sounds_ms = 0;
  double hub_ms = 0;
  FirstStart() {
    std::filesystem::remove_all(dir);
    const auto s0 = std::chrono::steady_clock::now();
    engine::sfx::make_all();
    for (const engine::AudioClipRef& c : content::sounds::all()) (void)c->samples();
    sounds_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
    engine::EngineConfig config;
    config.data_dir = dir;
    {
      engine::Engine e(config);
      e.scene_table().add(2, "Level", [](engine::Scene& s) {
        content::mission_level::build(s);
        const auto t0 = std::chrono::steady_clock::now();
        s.engine().system<engine::Navigation>().bake_stored(s, content::mission_level::kNavMeshName,
                                                            content::mission_level::nav_settings());
        first_bake_ms() = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      });
      e.open_scene(2);
      bake_ms = first_bake_ms();
    }
    config.large_pages = true;  // the game's one engine has them from its start
    engine::Engine hub(config);
    content::register_scenes(hub.scene_table());
    const auto h0 = std::chrono::steady_clock::now();
    hub.open_scene(3);
    hub.run_frame(kDt);
    hub_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - h0).count();
    for (int i = 0; i < 10; ++i) hub.run_frame(kDt);  // the load handshake, and the files it writes
    // A mission never starts sooner than this after the hub: its loading screen alone takes the
    // engine's load time, half a second, while the hub's frames go on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(config.load_seconds);
    while (std::chrono::steady_clock::now() < until) {
      hub.run_frame(kDt);
      std::this_thread::sleep_for(std::chrono::duration<double>(kDt));
    }
    hub.prefs().set_int("transfer_mission_value", 0);   // the board's choice, handed over
  }
  ~FirstStart() { std::filesystem::remove_all(dir); }
  static double& first_bake_ms() {
    static double ms = 0;
    return ms;
  }
  void copy_folder_to(const std::string& data_dir) const {
    std::filesystem::copy(dir, data_dir, std::filesystem::copy_options::recursive);
  }
};

const FirstStart& first_start() {
  static const FirstStart first;
  return first;
}

// A mission of N zombies set up in a copy of the first start's folder, its set-up timed: the
// scene, the crowd's copies (the six templates in turn, on the spawn points with a little
// spread) and the crowd's first frame, where the copies start. Null without a mission controller.
std::unique_ptr<Mission> set_up_mission(int n, const std::string& folder) {
  engine::log::set_console_level(engine::log::Level::error);
  auto m = std::make_unique<Mission>();
  m->dir = (std::filesystem::temp_directory_path() / (folder + std::to_string(n))).string();
  std::filesystem::remove_all(m->dir);
  first_start().copy_folder_to(m->dir);
  const auto t0 = std::chrono::steady_clock::now();
  const double cpu0 = thread_cpu_ms();
  engine::EngineConfig config;
  config.data_dir = m->dir;
  config.seed = 7;
  config.large_pages = true;  // as the game runs
  m->engine = std::make_unique<engine::Engine>(config);
  engine::Engine& e = *m->engine;
  e.scene_table().add(2, "Mission", content::build_mission);
  e.open_scene(2);
  e.run_frame(kDt);
  m->menu = e.find_component<game::missionMenu>();
  m->mesh_loaded = e.system<engine::Navigation>().loads_done() == 1 && e.system<engine::Navigation>().bakes_done() == 0;
  if (!m->menu) return nullptr;
  const auto points = content::mission_level::enemy_spawn_points();
  engine::Random& random = e.random();
  for (int i = static_cast<int>(m->menu->created_enemies.size()); i < n; ++i) {
    const engine::Vec3 p = points[static_cast<std::size_t>(random.range(0, static_cast<int>(points.size()) - 1))] +
                           engine::Vec3{random.range(-5.0f, 5.0f), 0, random.range(-5.0f, 5.0f)};
    engine::SceneObject& z = e.instantiate(*m->menu->all_enemies[static_cast<std::size_t>(i % 6)], p, engine::Quat{1, 0, 0, 0});
    z.set_active(true);
    m->menu->created_enemies.emplace_back(&z);
  }
  e.run_frame(kDt);  // the crowd's starts
  m->setup_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  m->setup_cpu_ms = thread_cpu_ms() - cpu0;
  return m;
}

// The running mission for N, kept while the library calls the case again; the one before goes
// first, so that each N's memory is its own.
Mission* mission_with(int n) {
  static std::unique_ptr<Mission> m;
  static int running = -1;
  if (m && running == n) return m.get();
  m.reset();
  running = n;
  m = set_up_mission(n, "revenant-mission-bench-");
  if (!m) return nullptr;
  for (int i = 0; i < kWarmup; ++i) m->engine->run_frame(kDt);
  m->rss_mb = rss_mb();
  return m.get();
}

void BM_MissionScene(benchmark::State& state) {
  Mission* m = mission_with(static_cast<int>(state.range(0)));
  if (!m) {
    state.SkipWithError("no mission controller");
    return;
  }
  for (auto _ : state) m->engine->run_frame(kDt);
  state.counters["zombies"] = static_cast<double>(m->menu->created_enemies.size());
  state.counters["setup_ms"] = m->setup_ms;
  state.counters["setup_cpu_ms"] = m->setup_cpu_ms;
  state.counters["bake_ms"] = first_start().bake_ms;
  state.counters["mesh_loaded"] = m->mesh_loaded ? 1 : 0;
  state.counters["sounds_ms"] = first_start().sounds_ms;
  state.counters["hub_ms"] = first_start().hub_ms;
  state.counters["rss_mb"] = m->rss_mb;
  state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_MissionScene)->Arg(30)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same frame with the player turning a degree a frame, as in real play: the minimap is
// redrawn every frame.
void BM_MissionSceneTurning(benchmark::State& state) {
  Mission* m = mission_with(static_cast<int>(state.range(0)));
  if (!m || !m->menu->Player) {
    state.SkipWithError("no mission controller");
    return;
  }
  engine::Transform& body = m->menu->Player->transform();
  float yaw = 0;
  for (auto _ : state) {
    yaw += 1;
    body.set_euler_angles({0, yaw, 0});
    m->engine->run_frame(kDt);
  }
  state.counters["zombies"] = static_cast<double>(m->menu->created_enemies.size());
}
BENCHMARK(BM_MissionSceneTurning)->Arg(30)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The set-up alone, made again and again in one process: after the first, the heap has already
// grown to the mission's size, so beside BM_MissionScene's one set-up this shows what the heap's
// growth costs. One iteration is one set-up (the time is the set-up's, in processor time).
void BM_MissionSetupAgain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<Mission> m;
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    m.reset();
    m = set_up_mission(n, "revenant-mission-bench-again-");
    if (!m) {
      state.SkipWithError("no mission controller");
      return;
    }
    state.SetIterationTime(m->setup_cpu_ms / 1e3);
    cpu += m->setup_cpu_ms;
    wall += m->setup_ms;
  }
  state.counters["setup_cpu_ms"] = cpu / static_cast<double>(state.iterations());
  state.counters["setup_ms"] = wall / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MissionSetupAgain)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
