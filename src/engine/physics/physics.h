#pragma once
// The physics world of an engine: colliders, rigidbodies and joints mirrored into a Bullet
// world, stepped in the physics stage of each frame, and the scene queries.
//
// Each physics stage: transforms that changed are pushed to the world (static and kinematic
// colliders follow their objects), the world advances in fixed steps of `fixed_step` scaled
// seconds (none while the time scale is 0), dynamic bodies write their placement back, and
// trigger-enter callbacks fire. A world without rigidbodies or joints has nothing to simulate:
// its steps are counted, but the Bullet world is left alone.
//
// Queries see every collider where its object stands: before a query, colliders enabled since
// the last look, and objects that can move (those with a rigidbody, and static ones that have
// moved before), are brought up to date if their transforms changed. A static collider moved
// for the first time is seen from the next physics stage, or after sync_transforms().
// Switching `sync_before_queries` off leaves queries on the placement as the frame's steps
// begin (the physics stage brings it up to date once, at its end), for scenes that make very
// many queries in a frame and do not need the moves made since. A body that joined the world
// since the last query is still brought to where it stands: a copy is often put in its place
// only after it joined.
//
// Triggers: queries skip trigger colliders unless `queries_hit_triggers` is set or the query
// asks for them.
//
// Created on first use by engine.system<Physics>() (any enabled collider does that).
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_listener.h"

namespace engine {

// Whether a query sees trigger colliders.
enum class TriggerQuery { use_global, include, ignore };

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;            // the collider's object
  Rigidbody* rigidbody = nullptr;          // the body the collider moves with, or null
  SceneObject* rigidbody_object = nullptr;  // that body's object, or null
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};  // of the surface hit, facing the ray
  float distance = 0;    // [Units: m] from the ray's origin

  // The object the hit belongs to: the rigidbody's object when there is one, else the collider's.
  SceneObject& owner() const { return rigidbody_object ? *rigidbody_object : *object; }
};

inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

namespace detail {
struct PhysicsWorld;
}

class Physics : public System {
 public:
  explicit Physics(Engine& engine);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // --- settings ---
  float fixed_step = 1.0f / 60.0f;  // [Units: s] [Limit: > 0] scaled seconds per simulation step
  int max_steps_per_frame = 4;      // [Limit: >= 1] a long frame drops the time beyond this
  bool queries_hit_triggers = false;  // what TriggerQuery::use_global means
  bool sync_before_queries = true;    // see the header comment
  Vec3 gravity() const;
  void set_gravity(Vec3 g);  // [Units: m/s²] (0, -9.81, 0) by default

  LayerNames& layers() { return layer_names_; }
  const LayerNames& layers() const { return layer_names_; }
  // Bodies and triggers on layers a and b meet only while this is true (the default).
  void set_layers_collide(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;

  // --- queries ---
  // The nearest collider along the ray within max_distance (a hit exactly at max_distance
  // counts). A ray starting inside a solid shape does not hit that shape. `direction` need not
  // be of unit length; a zero direction hits nothing.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance = kUnlimited,
                                    LayerMask mask = layers::kDefaultRaycast,
                                    TriggerQuery triggers = TriggerQuery::use_global);
  // Every collider along the ray, nearest first, into `out` (cleared first). Returns the count.
  std::size_t raycast_all(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask, std::vector<RaycastHit>& out,
                          TriggerQuery triggers = TriggerQuery::use_global);
  // Every collider that touches or lies inside the sphere, tested against its exact shape, into
  // `out` (cleared first; keep the vector to reuse its storage). Returns the count.
  std::size_t overlap_sphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                             TriggerQuery triggers = TriggerQuery::use_global);
  std::size_t overlap_sphere(Vec3 center, float radius, std::vector<Collider*>& out) {
    return overlap_sphere(center, radius, layers::kAll, out);
  }
  // As overlap_sphere, giving each touching collider's object (an object appears once for each
  // of its colliders that touches): a scan that wants objects need not read every collider.
  std::size_t overlap_sphere_objects(Vec3 center, float radius, LayerMask mask, std::vector<SceneObject*>& out,
                                     TriggerQuery triggers = TriggerQuery::use_global);
  // The first collider a sphere moved along the ray touches; colliders it overlaps at the start
  // are ignored. `distance` is how far the sphere's centre travelled.
  std::optional<RaycastHit> spherecast(Vec3 origin, float radius, Vec3 direction, float max_distance = kUnlimited,
                                       LayerMask mask = layers::kDefaultRaycast,
                                       TriggerQuery triggers = TriggerQuery::use_global);

  // Pushes every changed transform to the world now (the physics stage does this each frame).
  void sync_transforms();
  // Only what moved: bodies and shapes that follow moving transforms (what queries check).
  void sync_placements();
  // Whether this frame's physics stage has run (systems that move objects after it re-sync).
  bool synced_this_frame() const { return synced_frame_ == engine_.time().frame(); }

  // --- for tests and benchmarks ---
  std::size_t collider_count() const;
  std::size_t body_count() const;  // rigidbodies in the simulation
  std::uint64_t steps_taken() const { return steps_taken_; }

  // --- engine stage ---
  void physics_stage() override;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class RagdollJoint;

  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void add_body(Rigidbody& rb);
  void remove_body(Rigidbody& rb);
  void body_kinematic_changed(Rigidbody& rb);
  void body_velocity_set(Rigidbody& rb);
  void body_angular_velocity_set(Rigidbody& rb);
  void body_force(Rigidbody& rb, Vec3 f, ForceMode mode);
  Vec3 body_velocity(const Rigidbody& rb) const;
  Vec3 body_angular_velocity(const Rigidbody& rb) const;
  bool body_sleeping(const Rigidbody& rb) const;
  void body_wake(Rigidbody& rb);
  void add_joint(RagdollJoint& j);
  void remove_joint(RagdollJoint& j);

  void refresh_for_query();
  bool use_triggers(TriggerQuery q) const {
    return q == TriggerQuery::include || (q == TriggerQuery::use_global && queries_hit_triggers);
  }

  Engine& engine_;
  LayerNames layer_names_;
  std::unique_ptr<detail::PhysicsWorld> world_;
  double accumulator_ = 0;
  std::uint64_t synced_frame_ = ~std::uint64_t{0};
  std::uint64_t steps_taken_ = 0;
};

}  // namespace engine
