#include "engine/nav/navigation.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/util/log.h"
#include "engine/util/prefetch.h"

namespace engine {

namespace {

constexpr int kMaxPath = 256;        // polygons in an agent's corridor
constexpr int kMaxCorners = 4;       // corners looked ahead
// The corners ahead stay true while an agent walks straight at the first of them: they are
// looked up again every few frames, and in every frame close to that corner.
constexpr int kCornerFrames = 4;
constexpr float kCornerNear = 1.0f;  // [Units: m] plus two frames' travel
constexpr std::size_t kCacheSize = 4;
constexpr float kArrived = 0.05f;    // [Units: m] closer than this to the end is there
constexpr float kVisibilityPeriod = 0.25f;  // [Units: s] between shortcuts toward the corner after next
constexpr float kTopologyPeriod = 1.0f;     // [Units: s] between re-plans of the next few polygons

Vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

float horizontal_length(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

// The runtime state of one agent. The records lie side by side in one array, so the loops over
// the crowd stream through them; each one points at its component, the component's transform
// and its corridor, which are asked for a few records ahead.
struct Navigation::Agent {
  NavMeshAgent* agent = nullptr;
  Transform* transform = nullptr;  // the component's object's, for the component's life
  std::unique_ptr<dtPathCorridor> corridor;
  // The mesh the corridor's polygons belong to, held so that its polygons stay valid.
  std::shared_ptr<const NavMesh> mesh;
  int index = -1;
  bool placed = false;
  bool has_path = false;
  bool partial = false;
  // The corners were found from the corridor as it stands (and with this area mask): finding
  // them again would give the same answer. Cleared, with the target copied, by changed().
  bool corners_current = false;
  AreaMask corners_areas = 0;
  Vec3 target{0};  // the corridor's end, kept here so the distance left reads no corridor
  // The component's settings as they were when this update began: the loops after the first
  // read them here instead of going back to the component.
  struct Settings {
    float speed, angular_speed, acceleration, stopping_distance, radius;
    AreaMask area_mask;
    bool auto_braking, update_position, update_rotation, avoid_others, is_stopped;
  } set{};
  Vec3 position{0};
  Vec3 velocity{0};
  Vec3 desired{0};
  std::uint64_t seen_version = ~std::uint64_t{0};
  float visibility_timer = 0;
  float topology_timer = 0;
  float corner_verts[kMaxCorners * 3] = {};
  unsigned char corner_flags[kMaxCorners] = {};
  dtPolyRef corner_polys[kMaxCorners] = {};
  int ncorners = 0;
  int corner_age = 0;  // frames since the corners were looked up

  // To be called after anything that may have changed the corridor.
  void changed() {
    corners_current = false;
    target = vec(corridor->getTarget());
  }
};

// Agents bucketed by grid cell, rebuilt each frame, for the look round for neighbours.
struct Navigation::Neighbours {
  float cell = 1;
  // Sorted by cell, then agent; what the look round needs is copied in, so it reads one array.
  struct Entry {
    std::uint64_t key;
    int index;
    float x, z, radius;
    bool operator<(const Entry& o) const { return key != o.key ? key < o.key : index < o.index; }
  };
  std::vector<Entry> entries;
  // Where each occupied cell's run of entries lies, by open addressing on the key: a row of
  // three cells is one run from the first occupied cell's start to the last one's end.
  struct Run {
    std::uint64_t key;
    int begin, end;  // end 0: a free slot
  };
  std::vector<Run> runs;
  std::size_t mask = 0;

  static std::size_t hash(std::uint64_t k) { return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> 32); }
  void index_runs() {
    std::size_t size = 16;
    while (size < 2 * entries.size()) size *= 2;
    runs.assign(size, Run{0, 0, 0});
    mask = size - 1;
    for (std::size_t i = 0; i < entries.size();) {
      std::size_t j = i + 1;
      while (j < entries.size() && entries[j].key == entries[i].key) ++j;
      std::size_t slot = hash(entries[i].key) & mask;
      while (runs[slot].end != 0) slot = (slot + 1) & mask;
      runs[slot] = {entries[i].key, static_cast<int>(i), static_cast<int>(j)};
      i = j;
    }
  }
  const Run* run(std::uint64_t k) const {
    for (std::size_t slot = hash(k) & mask;; slot = (slot + 1) & mask) {
      const Run& r = runs[slot];
      if (r.end == 0) return nullptr;
      if (r.key == k) return &r;
    }
  }

  // Keys keep the order of the cells (signs flipped), so the three cells of a row are one run.
  static std::uint64_t key(int x, int z) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x) ^ 0x80000000u) << 32) |
           (static_cast<std::uint32_t>(z) ^ 0x80000000u);
  }
  int cx(float v) const { return static_cast<int>(std::floor(v / cell)); }
};

Navigation::Navigation(Engine& engine) : engine_(engine), neighbours_(std::make_unique<Neighbours>()) {}

Navigation::~Navigation() {
  for (Agent& a : agents_) a.agent->slot_.index = -1;
}

// =============================================================================================
// Meshes

namespace {

void collect(SceneObject& o, bool parent_active, const NavMeshBuildSettings& s, NavGeometry& geo) {
  if (!parent_active || !o.active_self()) return;
  if (layers::in_mask(o.layer, s.layer_mask) && !o.get_component_in_parent<Rigidbody>()) {
    for (auto& comp : o.components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || !c->enabled() || c->is_trigger) continue;
      const Mat4 to_world = o.transform().local_to_world();
      if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        const Mat4 unit = glm::translate(Mat4(1), box->center) * glm::scale(Mat4(1), box->size);
        geo.add_box(to_world * unit);
      } else if (auto* mc = dynamic_cast<MeshCollider*>(c); mc && mc->mesh) {
        geo.add_mesh(mc->mesh->vertices, mc->mesh->indices, to_world);
      }
    }
  }
  for (std::size_t i = 0; i < o.child_count(); ++i) collect(*o.child(i), true, s, geo);
}

}  // namespace

NavGeometry Navigation::collect_geometry(Scene& scene, const NavMeshBuildSettings& settings) {
  NavGeometry geo;
  for (auto& root : scene.roots()) collect(*root, true, settings, geo);
  return geo;
}

std::shared_ptr<const NavMesh> Navigation::bake(Scene& scene, const NavMeshBuildSettings& settings) {
  return bake(scene, collect_geometry(scene, settings), settings);
}

std::shared_ptr<const NavMesh> Navigation::bake(Scene& scene, const NavGeometry& geometry, const NavMeshBuildSettings& settings) {
  return bake_from(scene, geometry, settings, {});
}

std::string Navigation::stored_path(std::string_view name) const {
  return engine_.data_folder().path() + "/navmesh/" + std::string(name) + ".navmesh";
}

std::shared_ptr<const NavMesh> Navigation::bake_stored(Scene& scene, std::string_view name, const NavMeshBuildSettings& settings) {
  const bool plain = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
  if (!plain) log::error("Navigation mesh: \"" + std::string(name) + "\" is not a name to keep a mesh under; baking it only");
  return bake_from(scene, collect_geometry(scene, settings), settings, plain ? stored_path(name) : std::string());
}

std::shared_ptr<const NavMesh> Navigation::bake_from(Scene& scene, const NavGeometry& geometry,
                                                     const NavMeshBuildSettings& settings, const std::string& file) {
  const std::uint64_t h = geometry.hash(settings);
  std::shared_ptr<const NavMesh> mesh;
  auto it = std::find_if(cache_.begin(), cache_.end(), [&](const auto& m) { return m->geometry_hash() == h; });
  if (it != cache_.end()) {
    mesh = *it;
    cache_.erase(it);
  } else {
    NavMeshOrigin origin = NavMeshOrigin::baked;
    mesh = file.empty() ? NavMesh::build(geometry, settings) : NavMesh::load_or_bake(file, geometry, settings, &origin);
    ++(origin == NavMeshOrigin::loaded ? loads_done_ : bakes_done_);
    if (!mesh) log::warning("Scene \"" + scene.name() + "\" has no navigation mesh");
  }
  if (mesh) {
    cache_.push_back(mesh);
    if (cache_.size() > kCacheSize) cache_.erase(cache_.begin());
  }
  set_mesh(scene, mesh);
  return mesh;
}

void Navigation::set_mesh(Scene& scene, std::shared_ptr<const NavMesh> mesh) {
  auto it = std::find_if(meshes_.begin(), meshes_.end(), [&](const SceneMesh& m) { return m.scene == &scene; });
  if (it == meshes_.end()) {
    if (mesh) meshes_.push_back({&scene, std::move(mesh)});
  } else if (mesh) {
    it->mesh = std::move(mesh);
  } else {
    meshes_.erase(it);
  }
}

std::shared_ptr<const NavMesh> Navigation::mesh_of(const Scene& scene) const {
  for (const SceneMesh& m : meshes_)
    if (m.scene == &scene) return m.mesh;
  return nullptr;
}

const NavMesh* Navigation::mesh() const { return current_mesh().get(); }

std::shared_ptr<const NavMesh> Navigation::current_mesh() const {
  const Scene* running = engine_.current_scene();
  for (const SceneMesh& m : meshes_)
    if (m.scene == running) return m.mesh;
  return nullptr;
}

void Navigation::scene_replaced(Scene& now_running) {
  // Meshes of scenes that are gone (or were built and never ran) go with them.
  std::erase_if(meshes_, [&](const SceneMesh& m) { return m.scene != &now_running; });
}

std::optional<Vec3> Navigation::sample_position(Vec3 point, float max_distance, AreaMask areas) const {
  const NavMesh* m = mesh();
  return m ? m->sample_position(point, max_distance, areas) : std::nullopt;
}

NavPathStatus Navigation::find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners, AreaMask areas) const {
  const NavMesh* m = mesh();
  if (!m) {
    corners.clear();
    return NavPathStatus::invalid;
  }
  return m->find_path(from, to, corners, areas);
}

// =============================================================================================
// Agents

std::size_t Navigation::agent_count() const { return agents_.size(); }

Navigation::Agent* Navigation::of(const NavMeshAgent& a) {
  return a.slot_.valid() ? &agents_[static_cast<std::size_t>(a.slot_.index)] : nullptr;
}

const Navigation::Agent* Navigation::of(const NavMeshAgent& a) const {
  return a.slot_.valid() ? &agents_[static_cast<std::size_t>(a.slot_.index)] : nullptr;
}

void Navigation::add_agent(NavMeshAgent& a) {
  if (a.slot_.valid()) return;
  Agent& s = agents_.emplace_back();
  s.agent = &a;
  s.transform = &a.transform();
  s.index = static_cast<int>(agents_.size() - 1);
  s.corridor = std::make_unique<dtPathCorridor>();
  s.corridor->init(kMaxPath);
  // Spread the periodic work so that agents made together do not all do it in one frame.
  s.visibility_timer = kVisibilityPeriod * static_cast<float>(s.index % 8) / 8.0f;
  s.topology_timer = kTopologyPeriod * static_cast<float>(s.index % 16) / 16.0f;
  s.corner_age = s.index % kCornerFrames;
  a.slot_.index = s.index;
}

void Navigation::remove_agent(NavMeshAgent& a) {
  Agent* s = of(a);
  if (!s) return;
  const auto i = static_cast<std::size_t>(s->index);
  a.slot_.index = -1;
  if (i + 1 != agents_.size()) {
    agents_[i] = std::move(agents_.back());
    agents_[i].index = static_cast<int>(i);
    agents_[i].agent->slot_.index = static_cast<int>(i);
  }
  agents_.pop_back();
}

bool Navigation::place(Agent& s, const std::shared_ptr<const NavMesh>& mesh, Vec3 at) {
  const NavMesh& m = *mesh;
  const NavMeshAgent& a = *s.agent;
  const float r = std::max(1.0f, 2 * a.radius);
  const Vec3 ext{r, std::max(2.0f, a.height), r};
  dtPolyRef ref = 0;
  float nearest[3];
  m.query().findNearestPoly(&at.x, &ext.x, &m.filter(a.area_mask), &ref, nearest);
  s.mesh = mesh;
  s.has_path = false;
  s.ncorners = 0;
  if (!ref) {
    s.placed = false;
    s.corners_current = false;
    return false;
  }
  s.corridor->reset(ref, nearest);
  s.changed();
  s.position = vec(nearest);
  s.placed = true;
  return true;
}

bool Navigation::request(Agent& s, const NavMesh& m, Vec3 target) {
  const NavMeshAgent& a = *s.agent;
  const dtQueryFilter& f = m.filter(a.area_mask);
  dtNavMeshQuery& q = m.query();
  const float r = std::max(2.0f, 4 * a.radius);
  const Vec3 ext{r, std::max(4.0f, 2 * a.height), r};
  dtPolyRef end = 0;
  float end_pos[3];
  q.findNearestPoly(&target.x, &ext.x, &f, &end, end_pos);
  if (!end) {
    // A target up on something or far out: head for the nearest floor within a wider reach.
    const Vec3 wide{10, 10, 10};
    q.findNearestPoly(&target.x, &wide.x, &f, &end, end_pos);
  }
  if (!end) return false;

  // A target that moved a little (a chase re-aims every frame) drags the corridor's end along
  // the surface instead of planning afresh.
  dtPathCorridor& c = *s.corridor;
  if (s.has_path && !s.partial && glm::length(s.target - vec(end_pos)) < 2 * a.radius + 1.0f) {
    c.moveTargetPosition(end_pos, &q, &f);
    s.changed();
    if (c.getLastPoly() == end && glm::length(s.target - vec(end_pos)) < 0.01f) {
      refresh_corners(s, m);
      return true;
    }
  }

  dtPolyRef path[kMaxPath];
  int n = 0;
  q.findPath(c.getFirstPoly(), end, c.getPos(), end_pos, &f, path, &n, kMaxPath);
  if (n == 0) return false;
  s.partial = path[n - 1] != end;
  if (s.partial) q.closestPointOnPoly(path[n - 1], end_pos, end_pos, nullptr);
  c.setCorridor(end_pos, path, n);
  s.changed();
  s.has_path = true;
  refresh_corners(s, m);
  return true;
}

void Navigation::refresh_corners(Agent& s, const NavMesh& m) const {
  s.corner_age = 0;
  const AreaMask areas = s.agent->area_mask;
  if (s.corners_current && s.corners_areas == areas) return;
  s.ncorners = s.corridor->findCorners(s.corner_verts, s.corner_flags, s.corner_polys, kMaxCorners, &m.query(), &m.filter(areas));
  s.corners_current = true;
  s.corners_areas = areas;
}

float Navigation::remaining(const Agent& s) const {
  if (!s.has_path) return 0;
  float d = 0;
  Vec3 at = s.position;
  for (int i = 0; i < s.ncorners; ++i) {
    const Vec3 c = vec(&s.corner_verts[3 * i]);
    d += glm::length(c - at);
    at = c;
  }
  // Beyond the corners looked ahead, the straight line to the end is a lower bound.
  if (s.ncorners == 0 || !(s.corner_flags[s.ncorners - 1] & DT_STRAIGHTPATH_END)) d += glm::length(s.target - at);
  return d;
}

void Navigation::full_corners(const NavMeshAgent& a, std::vector<Vec3>& out) const {
  out.clear();
  const Agent* s = of(a);
  if (!s || !s->has_path || !s->mesh) return;
  const NavMesh& m = *s->mesh;
  static_assert(sizeof(Vec3) == 3 * sizeof(float));
  out.resize(kMaxPath);
  unsigned char flags[kMaxPath];
  dtPolyRef refs[kMaxPath];
  int n = 0;
  const dtPathCorridor& c = *s->corridor;
  m.query().findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), &out[0].x, flags, refs, &n, kMaxPath, 0);
  out.resize(static_cast<std::size_t>(n));
}

bool Navigation::agent_warp(NavMeshAgent& a, Vec3 position) {
  Agent* s = of(a);
  const std::shared_ptr<const NavMesh> m = current_mesh();
  if (!s || !m || !place(*s, m, position)) return false;
  Transform& t = a.transform();
  t.set_position(s->position);
  s->seen_version = t.version();
  s->velocity = s->desired = Vec3{0};
  a.wants_destination_ = false;
  return true;
}

void Navigation::physics_stage() {
  update_agents(engine_.time().delta());
  // Bodies that ride on agents must be where the agents put them before anything looks.
  if (Physics* p = engine_.find_system<Physics>(); p && p->synced_this_frame() && !agents_.empty()) p->sync_placements();
}

void Navigation::update_agents(float dt) {
  const std::shared_ptr<const NavMesh> shared = current_mesh();
  const NavMesh* m = shared.get();
  if (!m) {
    for (Agent& s : agents_) {
      s.mesh.reset();
      s.placed = s.has_path = false;
      s.desired = s.velocity = Vec3{0};
    }
    return;
  }
  if (dt <= 0) return;

  // The records stream in by themselves; their components, objects and corridors lie all over
  // the heap: ask for those a few records ahead, and for a corridor's polygons once it is in.
  const std::size_t n = agents_.size();
  auto fetch_ahead = [&](std::size_t i) {
    if (i + kPrefetchItems < n) {
      const Agent& ahead = agents_[i + kPrefetchItems];
      // The component's settings may straddle two lines.
      prefetch(&ahead.agent->speed);
      prefetch(&ahead.agent->wants_destination_);
      prefetch(ahead.transform);
      prefetch(ahead.corridor.get());
    }
    if (i + kPrefetchPointees < n) prefetch(agents_[i + kPrefetchPointees].corridor->getPath());
  };

  // An optimisation that leaves the corridor's polygons as they were leaves its corners too.
  dtPolyRef path_before[kMaxPath];
  int count_before = -1;
  auto remember_path = [&](const Agent& s) {
    count_before = s.corners_current ? s.corridor->getPathCount() : -1;
    if (count_before > 0) std::copy_n(s.corridor->getPath(), count_before, path_before);
  };
  auto keep_corners_if_unchanged = [&](Agent& s) {
    const dtPathCorridor& c = *s.corridor;
    s.corners_current = count_before == c.getPathCount() && std::equal(path_before, path_before + count_before, c.getPath());
  };

  // --- follow the objects, plan, steer ---
  float max_radius = 0.1f;
  for (std::size_t i = 0; i < n; ++i) {
    fetch_ahead(i);
    Agent& s = agents_[i];
    NavMeshAgent& a = *s.agent;
    Transform& t = *s.transform;
    s.set = {a.speed,        a.angular_speed,   a.acceleration,    a.stopping_distance, a.radius,    a.area_mask,
             a.auto_braking, a.update_position, a.update_rotation, a.avoid_others,      a.is_stopped};
    max_radius = std::max(max_radius, a.radius);
    if (s.mesh.get() != m) s.placed = false;
    if (!s.placed) {
      s.desired = s.velocity = Vec3{0};
      if (!place(s, shared, t.position())) continue;
      s.seen_version = t.version();
      if (a.wants_destination_) request(s, *m, a.wanted_destination_);
    } else if (t.version() != s.seen_version) {
      // Moved by something else: root motion, a script, a warp of the transform. (Or only
      // turned, which leaves the corridor as it is.)
      const Vec3 p = t.position();
      if (horizontal_length(p - s.position) > std::max(1.0f, 4 * a.radius)) {
        const bool had_path = s.has_path;
        const Vec3 target = s.target;
        if (place(s, shared, p) && had_path) request(s, *m, target);
      } else if (glm::any(glm::greaterThan(glm::abs(p - s.position), Vec3{1e-6f}))) {
        s.corridor->movePosition(&p.x, &m->query(), &m->filter(a.area_mask));
        s.changed();
        s.position = vec(s.corridor->getPos());
        s.corner_age = kCornerFrames;  // off the line the corners were found from
      }
      s.seen_version = t.version();
    }
    if (!s.placed || !s.has_path) {
      s.desired = Vec3{0};
      continue;
    }

    dtPathCorridor& c = *s.corridor;
    const dtQueryFilter& f = m->filter(a.area_mask);
    const bool near_corner =
        s.ncorners == 0 ||
        horizontal_length(vec(&s.corner_verts[0]) - s.position) < kCornerNear + 2 * std::max(a.speed, 0.0f) * dt;
    if (near_corner || ++s.corner_age >= kCornerFrames) refresh_corners(s, *m);
    s.visibility_timer -= dt;
    if (s.visibility_timer <= 0 && s.ncorners > 1) {
      s.visibility_timer += kVisibilityPeriod;
      remember_path(s);
      c.optimizePathVisibility(&s.corner_verts[3 * std::min(1, s.ncorners - 1)], 30 * a.radius, &m->query(), &f);
      keep_corners_if_unchanged(s);
      refresh_corners(s, *m);
    }
    s.topology_timer -= dt;
    if (s.topology_timer <= 0) {
      s.topology_timer += kTopologyPeriod;
      remember_path(s);
      const bool optimized = c.optimizePathTopology(&m->query(), &f);
      keep_corners_if_unchanged(s);
      if (optimized) refresh_corners(s, *m);
    }

    const float left = remaining(s);
    const bool end_in_sight = s.ncorners == 0 || (s.corner_flags[s.ncorners - 1] & DT_STRAIGHTPATH_END);
    if (end_in_sight && left <= a.stopping_distance + kArrived) {
      // Arrived: the path is used up.
      s.has_path = false;
      a.wants_destination_ = false;
      s.desired = Vec3{0};
      continue;
    }
    Vec3 dir{0};
    for (int k = 0; k < s.ncorners && horizontal_length(dir) < 1e-3f; ++k) dir = vec(&s.corner_verts[3 * k]) - s.position;
    dir.y = 0;
    const float len = horizontal_length(dir);
    float target_speed = a.is_stopped ? 0 : std::max(0.0f, a.speed);
    if (a.auto_braking && end_in_sight) {
      const float braking = std::max(2 * a.radius, target_speed * target_speed / (2 * std::max(a.acceleration, 0.1f)));
      target_speed *= std::clamp((left - a.stopping_distance) / braking, 0.0f, 1.0f);
    }
    s.desired = len > 1e-6f ? dir * (target_speed / len) : Vec3{0};
  }

  // --- keep apart ---
  Neighbours& nb = *neighbours_;
  nb.cell = 2 * max_radius + 0.2f;
  nb.entries.clear();
  for (const Agent& s : agents_)
    if (s.placed && s.set.avoid_others)
      nb.entries.push_back({Neighbours::key(nb.cx(s.position.x), nb.cx(s.position.z)), s.index, s.position.x, s.position.z,
                            s.set.radius});
  std::sort(nb.entries.begin(), nb.entries.end());
  nb.index_runs();
  for (Agent& s : agents_) {
    const Agent::Settings& a = s.set;
    if (!s.placed || !a.avoid_others || a.is_stopped) continue;
    const int x = nb.cx(s.position.x), z = nb.cx(s.position.z);
    Vec3 push{0};
    for (int dx = -1; dx <= 1; ++dx) {
      int begin = -1, end = -1;
      for (int dz = -1; dz <= 1; ++dz)
        if (const Neighbours::Run* r = nb.run(Neighbours::key(x + dx, z + dz))) {
          if (begin < 0) begin = r->begin;
          end = r->end;
        }
      if (begin < 0) continue;
      for (auto it = nb.entries.begin() + begin; it != nb.entries.begin() + end; ++it) {
        if (it->index == s.index) continue;
        const Vec3 d{s.position.x - it->x, 0, s.position.z - it->z};
        const float reach = a.radius + it->radius + 0.1f;
        const float dist = horizontal_length(d);
        if (dist >= reach) continue;
        // Two agents on one spot part along a direction fixed by their order.
        const Vec3 away = dist > 1e-4f ? d / dist : (s.index < it->index ? Vec3{1, 0, 0} : Vec3{-1, 0, 0});
        push += away * ((reach - dist) / reach);
      }
    }
    if (push == Vec3{0}) continue;
    // Strong enough to outweigh the pull of a shared destination.
    const float top = std::max(a.speed, 0.5f);
    s.desired += push * (4 * top);
    const float len = horizontal_length(s.desired);
    if (len > top) s.desired *= top / len;
  }

  // --- move ---
  for (std::size_t i = 0; i < n; ++i) {
    fetch_ahead(i);
    Agent& s = agents_[i];
    const Agent::Settings& a = s.set;
    if (!s.placed) continue;
    const Vec3 dv = s.desired - s.velocity;
    const float max_dv = std::max(a.acceleration, 0.0f) * dt;
    const float dvl = glm::length(dv);
    s.velocity += dvl > max_dv ? dv * (max_dv / dvl) : dv;
    if (glm::length(s.velocity) < 1e-4f) s.velocity = Vec3{0};
    Transform& t = *s.transform;
    if (a.update_position && s.velocity != Vec3{0}) {
      const Vec3 next = s.position + s.velocity * dt;
      s.corridor->movePosition(&next.x, &m->query(), &m->filter(a.area_mask));
      s.changed();
      s.position = vec(s.corridor->getPos());
      t.set_position(s.position);
    }
    if (a.update_rotation && horizontal_length(s.velocity) > 0.05f) {
      const Vec3 fwd = t.forward();
      const float current = std::atan2(fwd.x, fwd.z);
      const float wanted = std::atan2(s.velocity.x, s.velocity.z);
      float turn = std::remainder(wanted - current, 2 * glm::pi<float>());
      const float most = glm::radians(std::max(a.angular_speed, 0.0f)) * dt;
      turn = std::clamp(turn, -most, most);
      t.set_rotation(glm::angleAxis(current + turn, kUp));
    }
    s.seen_version = t.version();
  }
}

// =============================================================================================
// The component

Navigation* NavMeshAgent::navigation() const {
  Engine* e = engine();
  return e && slot_.valid() ? e->find_system<Navigation>() : nullptr;
}

void NavMeshAgent::on_enable() {
  if (Engine* e = engine()) e->system<Navigation>().add_agent(*this);
}

void NavMeshAgent::on_disable() {
  if (Navigation* n = navigation()) n->remove_agent(*this);
}

bool NavMeshAgent::set_destination(Vec3 target) {
  wanted_destination_ = target;
  wants_destination_ = true;
  Navigation* n = navigation();
  if (!n) return false;
  Navigation::Agent* s = n->of(*this);
  const NavMesh* m = n->mesh();
  if (!m || !s->placed || s->mesh.get() != m) return false;
  return n->request(*s, *m, target);
}

Vec3 NavMeshAgent::destination() const {
  Navigation* n = navigation();
  const Navigation::Agent* s = n ? n->of(*this) : nullptr;
  return s && s->has_path ? s->target : wanted_destination_;
}

bool NavMeshAgent::has_path() const {
  Navigation* n = navigation();
  const Navigation::Agent* s = n ? n->of(*this) : nullptr;
  return s && s->has_path;
}

bool NavMeshAgent::path_partial() const {
  Navigation* n = navigation();
  const Navigation::Agent* s = n ? n->of(*this) : nullptr;
  return s && s->has_path && s->partial;
}

float NavMeshAgent::remaining_distance() const {
  Navigation* n = navigation();
  const Navigation::Agent* s = n ? n->of(*this) : nullptr;
  return s ? n->remaining(*s) : 0.0f;
}

const std::vector<Vec3>& NavMeshAgent::path_corners() const {
  if (Navigation* n = navigation())
    n->full_corners(*this, corners_);
  else
    corners_.clear();
  return corners_;
}

Vec3 NavMeshAgent::desired_velocity() const {
  Navigation* n = navigation();
  const Navigation::Agent* s = n ? n->of(*this) : nullptr;
  return s ? s->desired : Vec3{0};
}

Vec3 NavMeshAgent::velocity() const {
  Navigation* n = navigation();
  const Navigation::Agent* s = n ? n->of(*this) : nullptr;
  return s ? s->velocity : Vec3{0};
}

Vec3 NavMeshAgent::next_position() const {
  Navigation* n = navigation();
  const Navigation::Agent* s = n ? n->of(*this) : nullptr;
  return s && s->placed ? s->position : transform().position();
}

void NavMeshAgent::reset_path() {
  wants_destination_ = false;
  Navigation* n = navigation();
  Navigation::Agent* s = n ? n->of(*this) : nullptr;
  if (!s || !s->placed) return;
  s->has_path = false;
  s->corridor->reset(s->corridor->getFirstPoly(), s->corridor->getPos());
  s->changed();
  s->desired = Vec3{0};
}

bool NavMeshAgent::warp(Vec3 position) {
  Navigation* n = navigation();
  return n && n->agent_warp(*this, position);
}

bool NavMeshAgent::is_on_nav_mesh() const {
  Navigation* n = navigation();
  const Navigation::Agent* s = n ? n->of(*this) : nullptr;
  return s && s->placed && s->mesh.get() == n->mesh();
}

}  // namespace engine
