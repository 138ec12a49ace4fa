#include "game/enemies/enemy_world_engine.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/ragdoll.h"
#include "kit/ai_driver.h"

namespace game::enemies {

namespace {

class EngineWorld final : public EnemyWorld {
 public:
  explicit EngineWorld(engine::Engine& e) : engine_(e) {}

  // --- navigation agent: the first on the enemy or below ---
  bool agent_enabled(const engine::SceneObject& enemy) const override {
    engine::NavMeshAgent* a = agent_of(enemy);
    return a && a->enabled();
  }
  void set_agent_enabled(engine::SceneObject& enemy, bool on) override {
    if (engine::NavMeshAgent* a = agent_of(enemy)) a->set_enabled(on);
  }
  void set_agent_speed(engine::SceneObject& enemy, float speed) override {
    if (engine::NavMeshAgent* a = agent_of(enemy)) a->speed = speed;
  }
  // A chasing zombie asks for the player's position every frame. Asking again for where the
  // path already leads changes nothing, so the path is planned again only when the target moved.
  // Nor does asking again, from the same spot, for a target the agent has reached (or could not
  // reach): the crowd standing round the player would plan a path of nothing every frame.
  void set_agent_destination(engine::SceneObject& enemy, engine::Vec3 where) override {
    engine::NavMeshAgent* a = agent_of(enemy);
    if (!a) return;
    Asked& asked = asked_for(&enemy);
    const engine::Vec3 from = a->next_position();
    // Far off, the end of the path need not follow every step of the target.
    const float same = std::max(kSameTarget, kSameTargetShare * glm::distance(from, where));
    if (asked.valid && glm::distance(asked.target, where) < same &&
        (a->has_path() || glm::distance(asked.from, from) < kSameTarget))
      return;
    asked = {where, from, a->set_destination(where)};
  }
  // Whether a destination asked for `enemy` itself (not for a dead object at its address) is kept.
  bool remembers(const engine::SceneObject* enemy) const {
    if (asked_slots_.empty()) return false;
    const std::size_t mask = asked_slots_.size() - 1;
    for (std::size_t i = home_of(enemy, mask); asked_slots_[i].enemy; i = (i + 1) & mask)
      if (asked_slots_[i].enemy == enemy) return engine::life::alive(asked_slots_[i].life) && asked_slots_[i].asked.valid;
    return false;
  }
  bool agent_has_path(const engine::SceneObject& enemy) const override {
    engine::NavMeshAgent* a = agent_of(enemy);
    return a && a->has_path();
  }
  std::optional<engine::Vec3> nearest_nav_point(engine::Vec3 p, float max_distance, int area_mask) override {
    return engine_.system<engine::Navigation>().sample_position(p, max_distance, static_cast<engine::AreaMask>(area_mask));
  }

  // --- queries ---
  std::optional<WorldHit> raycast(engine::Vec3 origin, engine::Vec3 direction, float max_distance,
                                  const engine::SceneObject* ignore) override {
    engine::Physics& physics = engine_.system<engine::Physics>();
    auto first = physics.raycast(origin, direction, max_distance);
    if (!first) return std::nullopt;
    if (!ignored(*first, ignore)) return to_hit(*first);
    // Rare: the ray left our own body through one of its other colliders. Look past them.
    physics.raycast_all(origin, direction, max_distance, engine::layers::kDefaultRaycast, hits_);
    for (const engine::RaycastHit& h : hits_)
      if (!ignored(h, ignore)) return to_hit(h);
    return std::nullopt;
  }
  void overlap_sphere(engine::Vec3 centre, float radius, std::vector<engine::SceneObject*>& out, int layer) override {
    engine_.system<engine::Physics>().overlap_sphere_objects(
        centre, radius, engine::layers::kDefaultRaycast & engine::layers::mask_of(layer), out);
  }

  // --- body ---
  // A limb's body and joint leave the world while the ragdoll is off: kinematic limbs would
  // only follow the animation, and every body in the world is checked for moves before each
  // query, so a crowd of living zombies costs one body each instead of a dozen.
  void set_ragdoll(engine::SceneObject& enemy, bool on) override {
    const engine::RagdollParts parts = engine::ragdoll_parts(enemy);
    for (engine::Collider* c : parts.colliders) c->set_enabled(on);
    for (engine::Rigidbody* rb : parts.bodies) {
      rb->set_kinematic(!on);
      if (&rb->object() != &enemy) rb->set_enabled(on);
    }
    for (engine::RagdollJoint* j : parts.joints) j->set_enabled(on);
  }
  // Taking a started zombie's capsule out of the world and putting it straight back would give
  // it a new record there, and so throw away what queries keep of the world: in a crowd's first
  // frame every start did that, and every friend scan after it walked the whole broad phase.
  void set_living_body(engine::SceneObject& enemy) override {
    engine::Collider* body = enemy.get_component<engine::Collider>();
    const engine::RagdollParts parts = engine::ragdoll_parts(enemy);
    for (engine::Collider* c : parts.colliders)
      if (c != body) c->set_enabled(false);
    for (engine::Rigidbody* rb : parts.bodies) {
      rb->set_kinematic(true);
      if (&rb->object() != &enemy) rb->set_enabled(false);
    }
    for (engine::RagdollJoint* j : parts.joints) j->set_enabled(false);
    if (body) body->set_enabled(true);
  }
  void tip_ragdoll(engine::SceneObject& enemy, engine::Vec3 top_velocity, float height) override {
    // A turn about the feet: every limb takes the same spin and the speed that spin gives it.
    const engine::Vec3 feet = enemy.transform().position();
    const engine::Vec3 spin = glm::cross(engine::kUp, top_velocity) / std::max(height, 0.1f);
    for (engine::Rigidbody* rb : enemy.get_components_in_children<engine::Rigidbody>()) {
      if (&rb->object() == &enemy || rb->is_kinematic()) continue;
      rb->set_velocity(rb->velocity() + glm::cross(spin, rb->transform().position() - feet));
      rb->set_angular_velocity(rb->angular_velocity() + spin);
    }
  }
  void set_body_collider_enabled(engine::SceneObject& enemy, bool on) override {
    if (auto* c = enemy.get_component<engine::Collider>()) c->set_enabled(on);
    // Without its body the root's rigidbody has no shape left to land on: held in place, it
    // does not fall through the level for ever while the limbs' bodies lie on the ground.
    if (!on)
      if (auto* rb = enemy.get_component<engine::Rigidbody>()) rb->set_kinematic(true);
  }
  void freeze_body_rotation(engine::SceneObject& enemy) override {
    if (auto* rb = enemy.get_component<engine::Rigidbody>()) rb->freeze_rotation(true);
  }
  engine::Vec3 body_velocity(const engine::SceneObject& enemy) const override {
    auto* rb = enemy.get_component<engine::Rigidbody>();
    return rb ? rb->velocity() : engine::Vec3{0, 0, 0};
  }
  void set_body_velocity(engine::SceneObject& enemy, engine::Vec3 v) override {
    if (auto* rb = enemy.get_component<engine::Rigidbody>()) rb->set_velocity(v);
  }
  void set_ai_driver_enabled(engine::SceneObject& enemy, bool on) override {
    if (auto* d = enemy.get_component<kit::AICharacterDriver>()) d->set_enabled(on);
  }

 private:
  // The zombie asks for its agent several times a frame: its own object's answer is kept by the
  // object; one on a child is looked up once.
  engine::NavMeshAgent* agent_of(const engine::SceneObject& enemy) const {
    if (engine::NavMeshAgent* own = enemy.get_component<engine::NavMeshAgent>()) return own;
    auto it = agents_.find(&enemy);
    if (it != agents_.end())
      if (engine::NavMeshAgent* a = it->second.get()) return a;
    engine::NavMeshAgent* a = enemy.get_component_in_children<engine::NavMeshAgent>(true);
    // Mission after mission the dead would pile up here: they go when the table has grown.
    if (agents_.size() >= kAgentsPruneAt) std::erase_if(agents_, [](const auto& e) { return !e.second; });
    if (a) agents_[&enemy] = engine::Weak<engine::NavMeshAgent>(a);
    return a;
  }

  static bool ignored(const engine::RaycastHit& h, const engine::SceneObject* ignore) {
    if (!ignore) return false;
    const engine::SceneObject& o = *h.object;
    return &o == ignore || o.is_descendant_of(*ignore);
  }
  static WorldHit to_hit(const engine::RaycastHit& h) { return {&h.owner(), h.point, h.normal, h.distance}; }

  engine::Engine& engine_;
  static constexpr std::size_t kAgentsPruneAt = 512;
  static constexpr float kSameTarget = 0.05f;       // [Units: m]
  static constexpr float kSameTargetShare = 0.05f;  // of the distance to the target
  struct Asked {
    engine::Vec3 target{0, 0, 0};
    engine::Vec3 from{0, 0, 0};  // where the agent stood when it was asked
    bool valid = false;
  };
  // What each enemy was last asked, in one open-addressed table: every zombie looks here every
  // frame, and a table of nodes scattered over the heap cost a cache miss each time.
  // Keyed by address and checked by the object's generation: a zombie of a later mission (or a
  // later wave) made where a dead one lived must not inherit what the dead one was asked.
  struct AskedSlot {
    const engine::SceneObject* enemy = nullptr;
    engine::life::Handle life;
    Asked asked;
  };
  std::vector<AskedSlot> asked_slots_;
  std::size_t asked_count_ = 0;

  Asked& asked_for(const engine::SceneObject* enemy) {
    if ((asked_count_ + 1) * 2 > asked_slots_.size()) {
      std::vector<AskedSlot> old = std::move(asked_slots_);
      asked_slots_.assign(std::max<std::size_t>(64, old.size() * 2), AskedSlot{});
      asked_count_ = 0;
      // The dead leave here, so the table holds only the living and stays small.
      for (const AskedSlot& e : old)
        if (e.enemy && engine::life::alive(e.life)) place(e);
    }
    AskedSlot& slot = slot_of(enemy);
    if (!engine::life::alive(slot.life)) {
      slot.life = enemy->life_handle();
      slot.asked = {};
    }
    return slot.asked;
  }
  void place(const AskedSlot& e) {
    AskedSlot& slot = slot_of(e.enemy);
    slot = e;
  }
  // The slot holding `enemy`, claimed for it when it has none (the table is never full).
  AskedSlot& slot_of(const engine::SceneObject* enemy) {
    const std::size_t mask = asked_slots_.size() - 1;
    std::size_t i = home_of(enemy, mask);
    while (asked_slots_[i].enemy && asked_slots_[i].enemy != enemy) i = (i + 1) & mask;
    if (!asked_slots_[i].enemy) {
      asked_slots_[i].enemy = enemy;
      ++asked_count_;
    }
    return asked_slots_[i];
  }
  static std::size_t home_of(const engine::SceneObject* enemy, std::size_t mask) {
    return (reinterpret_cast<std::uintptr_t>(enemy) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
  }
  // Weak handles: an enemy destroyed and another made at its address is looked up again.
  mutable std::unordered_map<const engine::SceneObject*, engine::Weak<engine::NavMeshAgent>> agents_;
  std::vector<engine::RaycastHit> hits_;
};

}  // namespace

std::unique_ptr<EnemyWorld> make_engine_world(engine::Engine& engine) { return std::make_unique<EngineWorld>(engine); }

bool remembers_destination(const EnemyWorld& world, const engine::SceneObject* enemy) {
  const auto* w = dynamic_cast<const EngineWorld*>(&world);
  return w && enemy && w->remembers(enemy);
}

void use_engine_world(engine::Engine& engine) {
  if (!has_enemy_world(engine)) set_enemy_world(engine, make_engine_world(engine));
}

}  // namespace game::enemies
