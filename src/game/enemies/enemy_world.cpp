#include "game/enemies/enemy_world.h"

#include "engine/util/log.h"

namespace game::enemies {

namespace {

// Finds nothing and moves nothing, so a scene built without physics still runs (its enemies
// stand still) instead of crashing; the first use says why.
class NoWorld final : public EnemyWorld {
 public:
  bool agent_enabled(const engine::SceneObject&) const override { return false; }
  // The one call here that warns; the queries and other setters stay silent.
  void set_agent_enabled(engine::SceneObject&, bool) override { warn(); }
  void set_agent_speed(engine::SceneObject&, float) override {}
  void set_agent_destination(engine::SceneObject&, engine::Vec3) override {}
  bool agent_has_path(const engine::SceneObject&) const override { return false; }
  std::optional<engine::Vec3> nearest_nav_point(engine::Vec3, float, int) override { return std::nullopt; }
  std::optional<WorldHit> raycast(engine::Vec3, engine::Vec3, float, const engine::SceneObject*) override { return std::nullopt; }
  // Emptied so that a list the caller reuses does not keep objects from an earlier search.
  void overlap_sphere(engine::Vec3, float, std::vector<engine::SceneObject*>& out, int) override { out.clear(); }
  void set_ragdoll(engine::SceneObject&, bool) override {}
  void set_body_collider_enabled(engine::SceneObject&, bool) override {}
  void freeze_body_rotation(engine::SceneObject&) override {}
  engine::Vec3 body_velocity(const engine::SceneObject&) const override { return {0, 0, 0}; }
  void set_body_velocity(engine::SceneObject&, engine::Vec3) override {}
  void set_ai_driver_enabled(engine::SceneObject&, bool) override {}

 private:
  void warn() {
    // The flag lives in the engine's holder, so the line appears once per engine, not once per
    // enemy.
    if (warned_) return;
    warned_ = true;
    engine::log::warning("Enemies: the scene has no physics and navigation world; enemies stay idle");
  }
  bool warned_ = false;
};

struct WorldHolder : engine::System {
  explicit WorldHolder(engine::Engine&) {}
  std::unique_ptr<EnemyWorld> world;
  NoWorld none;
};

}  // namespace

EnemyWorld& enemy_world(engine::Engine& engine) {
  auto& h = engine.system<WorldHolder>();
  return h.world ? *h.world : static_cast<EnemyWorld&>(h.none);
}

bool has_enemy_world(engine::Engine& engine) { return engine.system<WorldHolder>().world != nullptr; }

void set_enemy_world(engine::Engine& engine, std::unique_ptr<EnemyWorld> world) {
  engine.system<WorldHolder>().world = std::move(world);
}

}  // namespace game::enemies
