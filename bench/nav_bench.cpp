// Navigation on the mission-sized level: baking its mesh, nearest points, paths, and 500 agents
// following paths.
#include <DetourAlloc.h>
#include <RecastAlloc.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/nav/navigation.h"
#include "engine/util/log.h"
#include "mission_level.h"

namespace {

using engine::Vec3;

// The workload's settings (the defaults), keeping only the part connected to the centre.
engine::NavMeshBuildSettings mission_settings() {
  engine::NavMeshBuildSettings s;
  s.keep_connected_to = Vec3{0, 0, 0};
  return s;
}

struct World {
  World() {
    engine::log::set_console_enabled(false);
    engine::EngineConfig config;
    config.data_dir = (std::filesystem::temp_directory_path() / "revenant-bench").string();
    eng = std::make_unique<engine::Engine>(config);
    eng->scene_table().add(0, "Mission", [this](engine::Scene& s) {
      bench::build_mission_level(s);
      eng->system<engine::Navigation>().bake(s, mission_settings());
    });
    eng->open_scene(0);
    nav = &eng->system<engine::Navigation>();
  }
  std::unique_ptr<engine::Engine> eng;
  engine::Navigation* nav = nullptr;
};

World& world() {
  static World w;
  return w;
}

// Bytes the navigation libraries hold, counted through their allocation hooks: each block
// carries its size in front of it.
template <class Hint>
struct Counted {
  static inline std::size_t now = 0, peak = 0;
  static constexpr std::size_t kHeader = alignof(std::max_align_t);
  static void* alloc(std::size_t size, Hint) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    now += size;
    peak = std::max(peak, now);
    return block + kHeader;
  }
  static void release(void* p) {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    now -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
  }
};
using RecastCount = Counted<rcAllocHint>;
using DetourCount = Counted<dtAllocHint>;

// A fresh bake each time (no cache): collect the colliders, then Recast and Detour, in tiles of
// the given size (0: the whole level in one). Counters: the peak of Recast's working memory and
// what the finished mesh keeps (Detour's tiles and query state).
void BM_BakeMissionLevel(benchmark::State& state) {
  World& w = world();
  engine::Scene& scene = *w.eng->current_scene();
  engine::NavMeshBuildSettings settings = mission_settings();
  settings.tile_size = static_cast<int>(state.range(0));
  // Only blocks made while the hooks are in place are freed through them: the world's own mesh
  // was made before.
  rcAllocSetCustom(RecastCount::alloc, RecastCount::release);
  dtAllocSetCustom(DetourCount::alloc, DetourCount::release);
  RecastCount::peak = 0;
  int polys = 0, tiles = 0;
  std::size_t kept = 0;
  for (auto _ : state) {
    const engine::NavGeometry geo = engine::Navigation::collect_geometry(scene, settings);
    auto mesh = engine::NavMesh::build(geo, settings);
    polys = mesh ? mesh->polygon_count() : 0;
    tiles = mesh ? mesh->tile_count() : 0;
    kept = DetourCount::now;
  }
  rcAllocSetCustom(nullptr, nullptr);  // null: the libraries' own again
  dtAllocSetCustom(nullptr, nullptr);
  state.counters["polygons"] = polys;
  state.counters["tiles"] = tiles;
  state.counters["scratch_peak_mb"] = static_cast<double>(RecastCount::peak) / (1024.0 * 1024.0);
  state.counters["mesh_mb"] = static_cast<double>(kept) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BakeMissionLevel)->ArgName("tile_size")->Arg(64)->Arg(128)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// What every start after the first does instead of the bake: read the kept mesh back from its
// bytes (checked, handed to Detour, cleaned up as after a bake), and, for comparison, the
// geometry's hash that says whether the kept mesh is still the level's.
void BM_LoadMissionMesh(benchmark::State& state) {
  World& w = world();
  engine::Scene& scene = *w.eng->current_scene();
  const engine::NavMeshBuildSettings settings = mission_settings();
  const engine::NavGeometry geo = engine::Navigation::collect_geometry(scene, settings);
  const auto baked = engine::NavMesh::build(geo, settings);
  const std::string bytes = baked->to_bytes();
  std::string why;
  for (auto _ : state) {
    auto mesh = engine::NavMesh::from_bytes(bytes, baked->geometry_hash(), settings, why);
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(BM_LoadMissionMesh)->Unit(benchmark::kMillisecond);

void BM_GeometryHash(benchmark::State& state) {
  World& w = world();
  const engine::NavMeshBuildSettings settings = mission_settings();
  const engine::NavGeometry geo = engine::Navigation::collect_geometry(*w.eng->current_scene(), settings);
  for (auto _ : state) benchmark::DoNotOptimize(geo.hash(settings));
}
BENCHMARK(BM_GeometryHash)->Unit(benchmark::kMicrosecond);

std::vector<Vec3> random_points(int n, std::uint32_t seed, float half) {
  bench::Lcg rng{seed};
  std::vector<Vec3> out;
  for (int i = 0; i < n; ++i) out.push_back({-half + 2 * half * rng.next(), 0, -half + 2 * half * rng.next()});
  return out;
}

// The wander pick: the nearest mesh point within 10 of a point near the mesh or inside a box.
void BM_SamplePosition(benchmark::State& state) {
  World& w = world();
  const auto points = random_points(1024, 777, 95);
  std::size_t i = 0, found = 0;
  for (auto _ : state) found += w.nav->sample_position(points[i++ % points.size()], 10).has_value();
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_SamplePosition)->Unit(benchmark::kMicrosecond);

// Paths of the wander (a step of up to 10) and of the chase (across the level, up to 190).
void BM_FindPath(benchmark::State& state) {
  World& w = world();
  const float reach = static_cast<float>(state.range(0));
  const auto from = random_points(1024, 4242, 90);
  const auto step = random_points(1024, 99, reach);
  std::vector<Vec3> corners;
  std::size_t i = 0, total = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % from.size();
    const Vec3 a = w.nav->sample_position(from[k], 10).value_or(Vec3{0});
    w.nav->find_path(a, reach > 50 ? Vec3{0} : a + step[k], corners);
    total += corners.size();
  }
  state.counters["corners"] = static_cast<double>(total) / static_cast<double>(i);
}
BENCHMARK(BM_FindPath)->Arg(10)->Arg(190)->Unit(benchmark::kMicrosecond);

// One frame of 500 agents walking paths; each takes a new destination when it arrives.
void BM_Agents500(benchmark::State& state) {
  World& w = world();
  engine::Scene& scene = *w.eng->current_scene();
  std::vector<engine::NavMeshAgent*> agents;
  bench::Lcg rng{2024};
  while (agents.size() < 500) {
    const Vec3 p{-95 + 190 * rng.next(), 0, -95 + 190 * rng.next()};
    auto at = w.nav->sample_position(p, 2);
    if (!at) continue;
    engine::SceneObject& o = scene.create_object("walker");
    o.transform().set_position(*at);
    auto& a = o.add_component<engine::NavMeshAgent>();
    a.speed = 0.6f + 0.3f * rng.next();
    agents.push_back(&a);
  }
  auto retarget = [&] {
    for (auto* a : agents) {
      if (a->has_path()) continue;
      const float r = 10 * std::sqrt(rng.next()), ang = 6.2831853f * rng.next();
      const Vec3 target = a->transform().position() + Vec3{r * std::cos(ang), 0, r * std::sin(ang)};
      if (auto dest = w.nav->sample_position(target, 10)) a->set_destination(*dest);
    }
  };
  w.nav->update_agents(1.0f / 30.0f);  // places them
  retarget();
  for (int i = 0; i < 30; ++i) w.nav->update_agents(1.0f / 30.0f);
  std::size_t moving = 0;
  for (auto _ : state) {
    w.nav->update_agents(1.0f / 30.0f);
    state.PauseTiming();
    retarget();
    state.ResumeTiming();
  }
  for (auto* a : agents) moving += a->has_path();
  state.counters["with_path"] = static_cast<double>(moving);
  for (auto* a : agents) w.eng->destroy(a->object());
  w.eng->run_frame(0);
}
BENCHMARK(BM_Agents500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
