// The interface's hot paths: hit testing under a pointer, building the draw list, and a whole
// UI stage with the mouse hovering, over a hub-sized interface (panels of slots with buttons,
// icons and labels).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"

namespace {

using namespace engine;

// `panels` panels of 12 slots; each slot is an image with a button, an icon and three labels.
void build(Scene& s, int panels) {
  SceneObject& canvas = s.create_object("Canvas");
  canvas.add_component<ui::Canvas>();
  for (int p = 0; p < panels; ++p) {
    SceneObject& panel = canvas.create_child("Panel");
    auto& prt = panel.add_component<ui::RectTransform>();
    prt.anchor_min = {0, 0};
    prt.anchor_max = {1, 1};
    prt.size_delta = {-40, -40};
    panel.add_component<ui::CanvasGroup>();
    panel.add_component<ui::Image>();
    for (int i = 0; i < 12; ++i) {
      SceneObject& slot = panel.create_child("Slot");
      auto& rt = slot.add_component<ui::RectTransform>();
      rt.anchored_position = {-500.0f + 90.0f * i, 100.0f * (p % 5) - 200};
      rt.size_delta = {80, 90};
      slot.add_component<ui::Image>();
      slot.add_component<ui::Button>();
      SceneObject& icon = slot.create_child("Icon");
      icon.add_component<ui::RectTransform>().size_delta = {64, 64};
      icon.add_component<ui::Image>();
      for (int t = 0; t < 3; ++t) {
        SceneObject& label = icon.create_child("Label");
        label.add_component<ui::RectTransform>().anchored_position = {0, -20.0f * t};
        auto& text = label.add_component<ui::Text>();
        text.text = "x1";
        text.raycast_target = false;
      }
    }
  }
}

struct Fixture {
  explicit Fixture(int panels) : eng(config()) {
    log::set_console_enabled(false);
    eng.scene_table().add(0, "Bench", [panels](Scene& s) { build(s, panels); });
    eng.open_scene(0);
    eng.run_frame(1.0 / 60.0);
  }
  static EngineConfig config() {
    EngineConfig c;
    c.data_dir = (std::filesystem::temp_directory_path() / "revenant-bench").string();
    return c;
  }
  Engine eng;
};

void BM_HitTest(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  auto& ui = f.eng.system<ui::UiSystem>();
  float x = 0;
  for (auto _ : state) {
    x = x > 1280 ? 0 : x + 7;
    benchmark::DoNotOptimize(ui.hit_test({x, 360}));
  }
  state.counters["elements"] = static_cast<double>(state.range(0) * 12 * 5 + state.range(0) + 1);
}
BENCHMARK(BM_HitTest)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_DrawList(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  auto& ui = f.eng.system<ui::UiSystem>();
  std::vector<ui::DrawItem> items;
  for (auto _ : state) {
    ui.collect_draw_items(items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_DrawList)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// A frame with the mouse moving over the interface: hover, enter and exit, button tints.
void BM_UiFrameWithHover(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  auto& in = f.eng.system<Input>();
  float x = 0;
  for (auto _ : state) {
    x = x > 1280 ? 0 : x + 13;
    in.feed_pointer_move({x, 360});
    f.eng.run_frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_UiFrameWithHover)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
