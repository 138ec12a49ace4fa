// Physics queries and the physics stage on a level the size of a mission: a 200 x 200 ground,
// 200 static boxes and 200 zombie capsules on kinematic bodies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/util/log.h"
#include "mission_level.h"

namespace {

using engine::Vec3;

using bench::Lcg;

constexpr int kEnemyLayer = 9;

struct Level {
  Level() {
    engine::log::set_console_enabled(false);
    engine::EngineConfig config;
    config.data_dir = (std::filesystem::temp_directory_path() / "revenant-bench").string();
    eng = std::make_unique<engine::Engine>(config);
    eng->scene_table().add(0, "Level", [this](engine::Scene& s) { build(s); });
    eng->open_scene(0);
    physics = &eng->system<engine::Physics>();
    eng->run_frame(1.0 / 30.0);
  }

  void build(engine::Scene& s) {
    engine::SceneObject& ground = s.create_object("ground");
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<engine::BoxCollider>().size = {200, 1, 200};
    Lcg rng{12345};
    for (int i = 0; i < 200; ++i) {
      const float sx = 2 + 10 * rng.next(), sz = 2 + 10 * rng.next(), h = 2 + 6 * rng.next();
      const float x = -90 + 180 * rng.next(), z = -90 + 180 * rng.next();
      engine::SceneObject& b = s.create_object("box");
      b.transform().set_position({x, h / 2, z});
      b.add_component<engine::BoxCollider>().size = {sx, h, sz};
    }
    for (int i = 0; i < 200; ++i) {
      const float x = -95 + 190 * rng.next(), z = -95 + 190 * rng.next();
      engine::SceneObject& z_obj = s.create_object("zombie");
      z_obj.layer = kEnemyLayer;
      z_obj.transform().set_position({x, 0, z});
      auto& cap = z_obj.add_component<engine::CapsuleCollider>();
      cap.radius = 0.4f;
      cap.height = 1.8f;
      cap.center = {0, 0.9f, 0};
      z_obj.add_component<engine::Rigidbody>().set_kinematic(true);
      zombies.push_back(&z_obj);
    }
  }

  std::unique_ptr<engine::Engine> eng;
  engine::Physics* physics = nullptr;
  std::vector<engine::SceneObject*> zombies;
};

Level& level() {
  static Level l;
  return l;
}

// 1,000 sight rays of 30 units from the zombies' chests in every direction. Argument 1: each
// ray first checks the 200 bodies for moves (the default); 0: rays see the last physics stage.
void BM_Raycast1000(benchmark::State& state) {
  Level& l = level();
  l.physics->sync_before_queries = state.range(0) != 0;
  std::vector<Vec3> origins, directions;
  Lcg rng{4242};
  for (int i = 0; i < 1000; ++i) {
    const Vec3 p = l.zombies[static_cast<std::size_t>(i) % l.zombies.size()]->transform().position();
    const float a = 6.2831853f * rng.next();
    const float pitch = -0.1f + 0.2f * rng.next();
    origins.push_back(p + Vec3{0, 1.5f, 0});
    directions.push_back(glm::normalize(Vec3{std::cos(a), pitch, std::sin(a)}));
  }
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (std::size_t i = 0; i < origins.size(); ++i) hits += l.physics->raycast(origins[i], directions[i], 30).has_value();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  l.physics->sync_before_queries = true;
}
BENCHMARK(BM_Raycast1000)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The zombies' friend scan: a sphere of radius 50 against the enemy layer.
void BM_OverlapSphere50(benchmark::State& state) {
  Level& l = level();
  std::vector<engine::Collider*> found;
  std::size_t i = 0, total = 0, scans = 0;
  for (auto _ : state) {
    const Vec3 c = l.zombies[i++ % l.zombies.size()]->transform().position() + Vec3{0, 0.9f, 0};
    total += l.physics->overlap_sphere(c, 50, engine::layers::mask_of(kEnemyLayer), found);
    ++scans;
  }
  state.counters["hits_per_scan"] = static_cast<double>(total) / static_cast<double>(scans);
}
BENCHMARK(BM_OverlapSphere50)->Unit(benchmark::kMicrosecond);

// One physics stage of a frame (1/30 s, two fixed steps) with every zombie moved.
void BM_PhysicsStageMovingCapsules(benchmark::State& state) {
  Level& l = level();
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 30.0f;
    for (engine::SceneObject* z : l.zombies) z->transform().translate({0.02f * std::sin(t), 0, 0.02f * std::cos(t)});
    l.eng->run_frame(1.0 / 30.0);
  }
}
BENCHMARK(BM_PhysicsStageMovingCapsules)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
