#pragma once
// The mission crowd workload (../shared/bench/mission-workload.md) on our own engine layer: the
// level's boxes and the capsules are colliders of engine/physics, the navigation mesh is baked
// and queried through engine/nav, and the frame steps the engine (its physics stage included).
// Shared by the benchmark (crowd_bench.cpp) and the one-process-per-N runner
// (crowd_workload.cpp, tools/crowd-workload).
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "process_memory.h"
#include "content/mission/level_layout.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/physics.h"
#include "engine/util/log.h"

#include <glm/gtc/matrix_transform.hpp>

namespace crowd {

using engine::Vec3;

inline constexpr double kDt = 1.0 / 30.0;
inline constexpr int kWarmupFrames = 300;
inline constexpr int kMeasuredFrames = 3000;
inline constexpr int kZombieLayer = 9;
inline constexpr int kPlayerLayer = 8;

using content::level_layout::Lcg;
using Obstacle = content::level_layout::ScenarioBox;
using Spawn = content::level_layout::ScenarioSpawn;

struct Counters {
  std::uint64_t paths = 0, rays = 0, scans = 0, scan_hits = 0;
  int alerted = 0;
  double hits_per_scan() const { return scans ? static_cast<double>(scan_hits) / static_cast<double>(scans) : 0; }
};

// Resident memory now, for comparison with the peak.
using bench_memory::peak_rss_mb;
using bench_memory::rss_mb;

class Workload {
 public:
  explicit Workload(int n) : n_(n) {
    engine::log::set_console_level(engine::log::Level::error);
    const auto t0 = std::chrono::steady_clock::now();
    engine::EngineConfig config;
    config.data_dir = "/tmp/revenant-crowd-bench";
    config.large_pages = true;  // as the game runs
    engine_ = std::make_unique<engine::Engine>(config);
    engine_->scene_table().add(0, "Crowd", [](engine::Scene&) {});
    engine_->open_scene(0);
    engine::Scene& scene = *engine_->current_scene();
    physics_ = &engine_->system<engine::Physics>();
    // A frame is one fixed step of dt, its physics step included (the engine's default is two of
    // half that, which the game's falling bodies want).
    physics_->fixed_step = static_cast<float>(kDt);
    // Nothing collides with anything: capsules meet neither each other nor the level, so the
    // physics step keeps no contact pairs for them (queries still see every collider).
    for (int other = 0; other < engine::layers::kCount; ++other) {
      physics_->set_layers_collide(kZombieLayer, other, false);
      physics_->set_layers_collide(kPlayerLayer, other, false);
    }

    // The level: a slab with its top at y = 0 and the boxes, all static.
    const std::vector<Obstacle>& boxes = content::level_layout::scenario_boxes();
    engine::NavGeometry geometry;
    auto add_box = [&](std::string name, Vec3 centre, Vec3 size) {
      engine::SceneObject& o = scene.create_object(std::move(name));
      o.transform().set_position(centre);
      o.add_component<engine::BoxCollider>().size = size;
      geometry.add_box(glm::translate(engine::Mat4(1), centre) * glm::scale(engine::Mat4(1), size));
    };
    add_box("Ground", {0, -0.5f, 0}, {200, 1, 200});
    for (const Obstacle& b : boxes)
      add_box("Box", {static_cast<float>(b.cx), static_cast<float>(b.h / 2), static_cast<float>(b.cz)},
              {static_cast<float>(b.sx), static_cast<float>(b.h), static_cast<float>(b.sz)});

    engine::NavMeshBuildSettings settings;  // the workload's Recast parameters are the defaults
    settings.keep_connected_to = Vec3{0, 0, 0};
    // Baked once into the data folder, loaded by every later run, as the game does its level.
    mesh_ = engine::NavMesh::load_or_bake(config.data_dir + "/navmesh/crowd.navmesh", geometry, settings, &mesh_origin_);

    player_pos_ = nearest({0, 0, 0});
    engine::SceneObject& player = scene.create_object("Player");
    player.tag = "Player";
    player.layer = kPlayerLayer;
    player.transform().set_position(player_pos_);
    add_capsule(player);
    player_ = &player;

    const std::vector<Spawn> spawns = content::level_layout::scenario_spawns(n);
    zombies_.reserve(static_cast<std::size_t>(n));
    for (const Spawn& s : spawns) {
      Zombie z;
      z.pos = nearest({static_cast<float>(s.x), 0, static_cast<float>(s.z)});
      z.forward = {static_cast<float>(std::cos(s.yaw)), 0, static_cast<float>(std::sin(s.yaw))};
      engine::SceneObject& o = scene.create_object("Zombie");
      o.layer = kZombieLayer;
      o.transform().set_position(z.pos);
      add_capsule(o);
      z.object = &o;
      zombies_.push_back(std::move(z));
    }
    physics_->sync_transforms();
    setup_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }

  // One frame of the workload, then the engine's frame (its physics stage).
  void frame() {
    const float dt = static_cast<float>(kDt);
    const Vec3 player_centre = player_pos_ + Vec3{0, 0.9f, 0};
    const float cos50 = std::cos(50.0f * static_cast<float>(M_PI) / 180.0f);
    for (int i = 0; i < n_; ++i) {
      Zombie& z = zombies_[static_cast<std::size_t>(i)];
      const bool tick15 = (f_ + i) % 15 == 0;
      if (z.alerted) {
        if (tick15) repath(z, player_pos_);
        const Vec3 to = player_pos_ - z.pos;
        if (std::sqrt(to.x * to.x + to.z * to.z) > 1.0f) move(z, 0.9f * dt);
      } else {
        z.timer -= 1;
        if (z.timer <= 0 || z.corner >= z.path.size()) {
          const double r = 10 * std::sqrt(wander_.u());
          const double a = 2 * M_PI * wander_.u();
          const Vec3 target = z.pos + Vec3{static_cast<float>(r * std::cos(a)), 0, static_cast<float>(r * std::sin(a))};
          repath(z, nearest(target));
          z.timer = 390;
        }
        move(z, 0.6f * dt);
        if ((f_ + i) % 3 == 0) {
          Vec3 d = player_pos_ - z.pos;
          d.y = 0;
          const float len = glm::length(d);
          if (len > 0 && glm::dot(z.forward, d / len) > cos50) {
            const Vec3 eye = z.pos + Vec3{0, 0.9f, 0};
            ++counters_.rays;
            auto hit = physics_->raycast(eye, player_centre - eye, 30);
            if (hit && hit->object == player_) {
              z.alerted = true;
              repath(z, player_pos_);
            }
          }
        }
      }
      if (tick15) {
        ++counters_.scans;
        physics_->overlap_sphere(z.pos + Vec3{0, 0.9f, 0}, 50, engine::layers::mask_of(kZombieLayer), hits_);
        for (engine::Collider* c : hits_)
          if (&c->object() != z.object) ++counters_.scan_hits;
      }
    }
    engine_->run_frame(kDt);
    ++f_;
  }

  Counters counters() const {
    Counters c = counters_;
    c.alerted = 0;
    for (const Zombie& z : zombies_) c.alerted += z.alerted ? 1 : 0;
    return c;
  }
  double setup_ms() const { return setup_ms_; }
  // Whether this run's set-up loaded the mesh or had to bake it (the first run on a machine).
  bool mesh_loaded() const { return mesh_origin_ == engine::NavMeshOrigin::loaded; }
  int n() const { return n_; }

 private:
  struct Zombie {
    Vec3 pos{0, 0, 0};
    Vec3 forward{0, 0, 1};
    bool alerted = false;
    int timer = 390;
    std::vector<Vec3> path;
    std::size_t corner = 0;  // the next corner to walk to
    engine::SceneObject* object = nullptr;
  };

  static void add_capsule(engine::SceneObject& o) {
    auto& c = o.add_component<engine::CapsuleCollider>();
    c.radius = 0.4f;
    c.height = 1.8f;
    c.center = {0, 0.9f, 0};
  }

  Vec3 nearest(Vec3 p) const {
    if (!mesh_) return p;
    return mesh_->sample_position(p, 50).value_or(p);
  }

  void repath(Zombie& z, Vec3 to) {
    ++counters_.paths;
    if (!mesh_ || mesh_->find_path(z.pos, to, z.path) == engine::NavPathStatus::invalid) z.path.clear();
    z.corner = z.path.empty() ? 0 : 1;  // the first corner is where it stands
  }

  // speed·dt along the polyline, past as many corners as that reaches.
  void move(Zombie& z, float step) {
    bool moved = false;
    while (step > 0 && z.corner < z.path.size()) {
      const Vec3 target = z.path[z.corner];
      Vec3 seg = target - z.pos;
      const float len = glm::length(seg);
      if (len > 1e-6f) {
        Vec3 flat{seg.x, 0, seg.z};
        if (glm::dot(flat, flat) > 1e-12f) z.forward = glm::normalize(flat);
      }
      if (len <= step) {
        z.pos = target;
        step -= len;
        ++z.corner;
      } else {
        z.pos += seg / len * step;
        step = 0;
      }
      moved = true;
    }
    if (moved) z.object->transform().set_position(z.pos);
  }

  int n_;
  std::unique_ptr<engine::Engine> engine_;
  engine::Physics* physics_ = nullptr;
  std::shared_ptr<engine::NavMesh> mesh_;
  engine::NavMeshOrigin mesh_origin_ = engine::NavMeshOrigin::baked;
  engine::SceneObject* player_ = nullptr;
  Vec3 player_pos_{0, 0, 0};
  std::vector<Zombie> zombies_;
  std::vector<engine::Collider*> hits_;
  Lcg wander_{4242};
  Counters counters_;
  double setup_ms_ = 0;
  int f_ = 0;
};

struct Result {
  double median_ms = 0, mean_ms = 0, setup_ms = 0, peak_rss_mb = 0, rss_mb = 0;
  bool mesh_loaded = false;
  Counters counters;
};

// The whole workload: warm-up, then the measured frames, timed start to start.
inline Result run(int n) {
  Workload w(n);
  for (int i = 0; i < kWarmupFrames; ++i) w.frame();
  std::vector<double> ms;
  ms.reserve(kMeasuredFrames);
  auto last = std::chrono::steady_clock::now();
  for (int i = 0; i < kMeasuredFrames; ++i) {
    w.frame();
    const auto now = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  Result r;
  r.mean_ms = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
  r.median_ms = ms[ms.size() / 2];
  r.setup_ms = w.setup_ms();
  r.mesh_loaded = w.mesh_loaded();
  r.peak_rss_mb = peak_rss_mb();
  r.rss_mb = crowd::rss_mb();
  r.counters = w.counters();
  return r;
}

}  // namespace crowd
