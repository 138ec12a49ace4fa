// The real mission scene, headless, with 30, 200 and 1,000 zombies of all six kinds spread over
// the level's enemy spawn points: animators, vision checks, friend scans, ragdoll bodies,
// navigation agents and all. One iteration is one frame, after a warm-up. The counters give the
// frame time and the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>

#include "content/mission/mission_level.h"
#include "content/mission/mission_scene.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/util/log.h"
#include "game/mission/mission_menu.h"

namespace {

constexpr double kDt = 1.0 / 30.0;
constexpr int kWarmup = 60;

double peak_rss_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_MissionScene(benchmark::State& state) {
  engine::log::set_console_level(engine::log::Level::error);
  const int n = static_cast<int>(state.range(0));
  const std::string dir = (std::filesystem::temp_directory_path() / "revenant-mission-bench").string();
  std::filesystem::remove_all(dir);
  engine::EngineConfig config;
  config.data_dir = dir;
  config.seed = 7;
  auto e = std::make_unique<engine::Engine>(config);
  e->scene_table().add(2, "Mission", content::build_mission);
  e->prefs().set_int("transfer_mission_value", 0);
  e->open_scene(2);
  e->run_frame(kDt);
  auto* mm = e->find_component<game::missionMenu>();
  if (!mm) {
    state.SkipWithError("no mission controller");
    return;
  }
  // The crowd: copies of the six templates in turn, on the spawn points with a little spread.
  const auto points = content::mission_level::enemy_spawn_points();
  engine::Random& random = e->random();
  for (int i = static_cast<int>(mm->created_enemies.size()); i < n; ++i) {
    const engine::Vec3 p = points[static_cast<std::size_t>(random.range(0, static_cast<int>(points.size()) - 1))] +
                           engine::Vec3{random.range(-5.0f, 5.0f), 0, random.range(-5.0f, 5.0f)};
    engine::SceneObject& z = e->instantiate(*mm->all_enemies[static_cast<std::size_t>(i % 6)], p, engine::Quat{1, 0, 0, 0});
    z.set_active(true);
    mm->created_enemies.emplace_back(&z);
  }
  for (int i = 0; i < kWarmup; ++i) e->run_frame(kDt);
  for (auto _ : state) e->run_frame(kDt);
  state.counters["zombies"] = static_cast<double>(mm->created_enemies.size());
  state.counters["peak_rss_mb"] = peak_rss_mb();
  e.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MissionScene)->Arg(30)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
