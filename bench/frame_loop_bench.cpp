// The cost of the frame loop itself: 10,000 components whose per-frame step does nothing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/util/log.h"

namespace {

class Idle : public engine::Cloneable<Idle> {
 public:
  void step() override { benchmark::ClobberMemory(); }
};

void BM_FrameLoop(benchmark::State& state) {
  engine::log::set_console_enabled(false);
  engine::EngineConfig config;
  config.data_dir = (std::filesystem::temp_directory_path() / "revenant-bench").string();
  engine::Engine eng(config);
  eng.scene_table().add(0, "Bench", [n = state.range(0)](engine::Scene& s) {
    // Spread over objects the way a level is: a hundred per parent.
    for (int p = 0; p < n / 100; ++p) {
      engine::SceneObject& parent = s.create_object("group");
      for (int i = 0; i < 100; ++i) parent.create_child("item").add_component<Idle>();
    }
  });
  eng.open_scene(0);
  eng.run_frame(1.0 / 60.0);
  for (auto _ : state) eng.run_frame(1.0 / 60.0);
  state.counters["components"] = static_cast<double>(eng.component_count());
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
