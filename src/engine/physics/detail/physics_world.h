#pragma once
// Inside the physics system: the Bullet world and the records that tie its objects to our
// colliders, rigidbodies and joints. Only the physics sources include this.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/core/watched.h"
#include "engine/physics/detail/query_grid.h"
#include "engine/physics/layers.h"

namespace engine {
class SceneObject;
class Rigidbody;
class RagdollJoint;
}  // namespace engine

namespace engine::detail {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat to_quat(const btQuaternion& q) { return Quat{q.w(), q.x(), q.y(), q.z()}; }
inline btTransform to_bt(Vec3 p, Quat q) { return btTransform(to_bt(q), to_bt(p)); }

// Broad-phase groups. Pairs are made only where something can happen: a dynamic body meets
// anything; a trigger meets what has a rigidbody, or anything when it has one itself.
enum Group : int {
  kStaticSolid = 1 << 0,
  kStaticTrigger = 1 << 1,
  kBodySolid = 1 << 2,    // kinematic bodies, and static-only shapes under a rigidbody
  kBodyTrigger = 1 << 3,  // triggers under a rigidbody
  kDynamic = 1 << 4,
};
int group_mask(int group);

// What a user pointer on a Bullet object points at.
enum class Owner : int { none = 0, collider = 1, body = 2 };

struct BodyRecord;

// What a collider's fields and world scale gave when its shape was built.
struct ShapeParams {
  ShapeKind kind = ShapeKind::box;
  Vec3 center{0};
  Vec3 size{0};
  float radius = 0;
  float height = 0;
  int direction = 1;
  const TriangleMesh* mesh = nullptr;
  Vec3 scale{1};
  bool trigger = false;
  bool operator==(const ShapeParams&) const = default;
};

// The collider's shape in world space, for the exact query tests.
struct QueryShape {
  Vec3 position{0};  // centre of the shape (for a mesh: the object's origin)
  Quat rotation{1, 0, 0, 0};
  Vec3 half{0};            // box half extents
  float radius = 0;        // sphere, capsule
  float half_segment = 0;  // capsule: half the distance between the cap centres
  int axis = 1;            // capsule
  Vec3 scale{1};           // mesh
  Vec3 seg_a{0}, seg_b{0};  // capsule: the cap centres, kept with the pose

  void set_pose(Vec3 p, Quat r) {
    position = p;
    rotation = r;
    Vec3 e{0};
    e[axis] = half_segment;
    e = r * e;
    seg_a = p - e;
    seg_b = p + e;
  }
};

struct MeshShape {
  std::shared_ptr<const TriangleMesh> source;
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

// What a query reads of a record comes first, so that it lies in the record's first two cache
// lines; the rest is for the synchronisation.
struct alignas(64) ColliderRecord {
  Collider* collider = nullptr;
  SceneObject* holder = nullptr;  // the collider's object, read beside it by the queries
  BodyRecord* body = nullptr;     // set while the shape is a child of the body's compound
  bool has_shape = false;
  QueryShape query;
  ShapeParams params;  // its kind ends the first two lines
  std::unique_ptr<btCollisionObject> object;  // when standing alone
  std::uint64_t serial = 0;
  int index = -1;                 // in PhysicsWorld::colliders
  Rigidbody* owner = nullptr;     // reported in hits
  BodyRecord* owner_body = nullptr;  // set while standing alone under a body (triggers, meshes)
  int child_index = -1;
  std::unique_ptr<btCollisionShape> shape;    // primitive, or the scaled wrapper of a mesh
  std::shared_ptr<MeshShape> mesh;
  int group = 0;
  btTransform local;  // pose in the body's frame (compound children)
  std::uint64_t seen_version = ~std::uint64_t{0};
  SceneObject* seen_parent = nullptr;
  int layer = 0;
  bool pending = false;
  int mover = -1;  // in PhysicsWorld::movers
};
// The claim above, checked: a query's reads (up to the shape's kind) end within two lines.
static_assert(offsetof(ColliderRecord, query) + sizeof(QueryShape) <= 128);
static_assert(offsetof(ColliderRecord, params) + offsetof(ShapeParams, kind) + sizeof(ShapeKind) <= 128);

struct BodyRecord {
  Rigidbody* rb = nullptr;
  int index = -1;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRecord*> children;
  std::vector<ColliderRecord*> owned;  // standing alone below it, reporting it in hits
  bool in_world = false;
  bool kinematic = false;  // as the world has it
  int depth = 0;
  std::uint64_t seen_version = ~std::uint64_t{0};
  int layer = 0;
  // Settings as last applied.
  float mass = -1;
  float drag = -1;
  float angular_drag = -1;
  bool use_gravity = true;
  unsigned freeze = 0xFFFFFFFFu;
  bool mass_dirty = true;
  bool touched = false;  // waits in the list of bodies whose bounds or mass need redoing
  int mover = -1;        // in PhysicsWorld::movers
  bool fresh = false;    // joined the world since the last query or physics stage
};

struct JointRecord {
  RagdollJoint* joint = nullptr;
  int index = -1;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyRecord* a = nullptr;
  BodyRecord* b = nullptr;
  bool rest_known = false;
  btTransform rest_a;   // the bodies' placement when the joint was first seen: its rest pose
  btTransform rest_b;
  btTransform frame_a;  // in body a's frame
  btTransform frame_b;  // in body b's frame
};

class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  const std::uint32_t* layer_matrix = nullptr;
};

struct TriggerPair {
  ColliderRecord* a;
  ColliderRecord* b;
  bool operator<(const TriggerPair& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const TriggerPair& o) const { return a == o.a && b == o.b; }
};

// Something in the world whose object may move between synchronisations: a body, a shape
// standing alone under one, or a static shape that has moved before. Queries check these.
struct Mover {
  const Transform* transform;
  std::uint64_t seen;
  ColliderRecord* collider;  // or
  BodyRecord* body;
};

struct PhysicsWorld {
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- records (world/registration.cpp and its neighbours in world/) ---
  ColliderRecord* of(const Collider& c) const;
  BodyRecord* of(const Rigidbody& rb) const;
  JointRecord* of(const RagdollJoint& j) const;
  // The nearest registered rigidbody on the object or above.
  Rigidbody* owner_of(const SceneObject& start) const;

  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void add_body(Rigidbody& rb);
  void remove_body(Rigidbody& rb);
  void add_joint(RagdollJoint& j);
  void remove_joint(RagdollJoint& j);
  void set_kinematic(BodyRecord& b, bool on);

  void mark_pending(ColliderRecord& r);
  // Brings colliders enabled or changed since the last pass into the world (cheap when none).
  void process_pending();
  // The whole synchronisation: every changed transform and setting.
  void sync_all();
  // What queries do first: pending colliders, and the movers whose transforms changed.
  void quick_sync();
  // What queries do first when they leave moves to the physics stage: pending colliders, and
  // the bodies that joined since the last query, which may have been put in their places after.
  void sync_joined();
  // After stepping: dynamic bodies move their objects.
  void write_back();
  // Set while a synchronisation is followed by a step, which recomputes the bounds of every active
  // object itself.
  bool bounds_by_step = false;
  // After stepping: trigger pairs that began or ended, fired to the listeners.
  void detect_triggers();
  // Whether a step has anything to do: pairs need a body on one side (see group_mask), and
  // joints and gravity act on bodies only.
  bool has_bodies() const { return !bodies.empty() || !joints.empty(); }
  // What a step does to the broad phase when no pair can form: it tidies its trees (rebalances
  // a little, moves what stood still into the tree of the fixed) as every step does, so that
  // queries walk the same trees, but searches for no pairs.
  void tidy_broadphase();

  // The record a Bullet object (and a compound child index) stands for.
  ColliderRecord* record_of(const btCollisionObject* obj, int child) const;

  // --- the Bullet world ---
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  std::uint32_t layer_matrix[layers::kCount];

  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<JointRecord>> joints;
  std::vector<ColliderRecord*> pending;
  std::vector<Mover> movers;
  std::vector<BodyRecord*> joined;  // bodies with `fresh` set
  std::vector<BodyRecord*> write_order;  // bodies, parents before children
  bool write_order_dirty = false;
  bool joints_dirty = false;
  std::uint64_t next_serial = 1;

  std::vector<TriggerPair> touching;  // trigger pairs overlapping after the last step
  std::vector<TriggerPair> scratch_pairs;

  // Counts changes to what the records in the world are to queries: added, removed, reshaped or
  // moved. A step reorganises the broad phase's trees but moves only dynamic bodies, whose moves
  // count here when they are written back.
  std::uint64_t record_changes = 0;
  void changed() { ++record_changes; }

  // The copy of the records that queries read once the world stands still (query_grid.h).
  QueryGrid grid;
  // True when the grid is current; counts toward making it.
  bool grid_current() { return grid.current(colliders, record_changes, watched_edits()); }

  // Query scratch, kept to reuse its storage.
  std::vector<const btDbvtNode*> stack;
  struct RayNode {
    const btDbvtNode* node;
    float enter;
  };
  std::vector<RayNode> ray_stack;
  std::vector<Collider*> overlap_scratch;

 private:
  bool build_shape(ColliderRecord& r);
  std::shared_ptr<MeshShape> mesh_shape(const std::shared_ptr<const TriangleMesh>& src, const std::string& name);
  btTransform world_pose(ColliderRecord& r);
  void place(ColliderRecord& r);
  void detach(ColliderRecord& r);
  void resolve(ColliderRecord& r);
  void touch_body(BodyRecord& b);
  void sync_body(BodyRecord& b);
  void add_mover(ColliderRecord* c, BodyRecord* b);
  void remove_mover(int index);
  void flush_bodies();
  void update_mass(BodyRecord& b);
  void update_membership(BodyRecord& b);
  void add_body_to_world(BodyRecord& b);
  void apply_gravity(BodyRecord& b);
  void apply_settings(BodyRecord& b);
  void drop_joints_of(BodyRecord& b);
  BodyRecord* joint_body(const RagdollJoint& j) const;
  BodyRecord* joint_target(const RagdollJoint& j) const;
  void capture_rest(JointRecord& jr, BodyRecord& a, BodyRecord& b);
  void compute_frames(JointRecord& jr, BodyRecord& a);
  void update_joints();
  void mark_subtree_pending(SceneObject& root);

  int optimized_leaves_[2] = {0, 0};
  std::vector<BodyRecord*> touched_;
  std::vector<BodyRecord*> written_;
  std::unordered_map<const TriangleMesh*, std::weak_ptr<MeshShape>> mesh_cache_;
  struct Event {
    Collider* a;
    std::uint64_t serial_a;
    Collider* b;
    std::uint64_t serial_b;
    bool enter;
  };
  std::vector<Event> events_;
};

}  // namespace engine::detail
