// What recording costs a run: the state hash taken every 30 frames, on the real mission scene
// (its own crowd), and writing and reading back a recording of ten minutes of play (30 frames a
// second, two fingers moving in every frame, a tap every second).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_state.h"
#include "content/mission/mission_scene.h"
#include "engine/core/engine.h"
#include "engine/replay/recording.h"
#include "engine/util/log.h"

namespace {

constexpr double kDt = 1.0 / 30.0;

void BM_MissionStateHash(benchmark::State& state) {
  engine::log::set_console_enabled(false);
  const std::string dir = (std::filesystem::temp_directory_path() / "revenant-replay-bench").string();
  // Saves left by an interrupted run would otherwise become part of the starting state.
  std::filesystem::remove_all(dir);
  {
    engine::EngineConfig config;
    config.data_dir = dir;
    engine::Engine e(config);
    e.scene_table().add(2, "Mission", content::build_mission);
    e.prefs().set_int("transfer_mission_value", 0);
    e.open_scene(2);
    // Two seconds of game time (60 frames of 1/30 s) pass before timing starts. No frame runs
    // inside the timed loop, so each pass hashes the same state.
    for (int i = 0; i < 60; ++i) e.run_frame(kDt);
    std::size_t objects = 0;
    e.for_each_object([&](const engine::SceneObject&) { ++objects; });
    for (auto _ : state) benchmark::DoNotOptimize(app::game_state_hash(e));
    state.counters["objects"] = static_cast<double>(objects);
  }
  // The inner block has already destroyed the engine, so the folder is not removed from under it.
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MissionStateHash)->Unit(benchmark::kMicrosecond);

engine::replay::Recording ten_minutes() {
  engine::replay::Recording r;
  r.game_version = "bench";
  r.frames.resize(10 * 60 * 30);
  for (std::size_t i = 0; i < r.frames.size(); ++i) {
    engine::replay::Frame& f = r.frames[i];
    f.dt = kDt;
    // Sweeps 0 to 399, one pixel a frame, then jumps back to 0: one finger slides along x from 100
    // to 499, the other along y from 300 to 699.
    const float x = static_cast<float>(i % 400);
    f.events.push_back({engine::InputEvent::Kind::touch, 3, false, engine::TouchAction::move, {100 + x, 200}, 0});
    f.events.push_back({engine::InputEvent::Kind::touch, 91, false, engine::TouchAction::move, {900, 300 + x}, 0});
    // Of the 18,000 frames, 600 carry this third event, which makes 36,600 events in all.
    if (i % 30 == 0) f.events.push_back({engine::InputEvent::Kind::touch, 90, false, engine::TouchAction::down, {1170, 150}, 0});
    // Frames 29, 59, 89 and so on carry a hash. The index will do as its value, because these
    // benchmarks never replay the frames against a game.
    if (i % 30 == 29) f.state_hash = i;
  }
  return r;
}

void BM_EncodeTenMinutes(benchmark::State& state) {
  const engine::replay::Recording r = ten_minutes();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = engine::replay::encode(r).size();
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_EncodeTenMinutes)->Unit(benchmark::kMillisecond);

void BM_DecodeTenMinutes(benchmark::State& state) {
  const std::string bytes = engine::replay::encode(ten_minutes());
  // The version must equal the one ten_minutes() sets: decode can refuse a recording from another
  // version, and the loop would then time the refusal.
  for (auto _ : state) benchmark::DoNotOptimize(engine::replay::decode(bytes, "bench"));
}
BENCHMARK(BM_DecodeTenMinutes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
