#pragma once
// The navigation system of an engine: the navigation mesh of each scene and the agents that
// walk on the running scene's mesh.
//
// A scene's content bakes its mesh while the scene is built (bake(scene)), or hands over one
// built elsewhere (set_mesh). Baking the same geometry with the same settings again reuses the
// mesh from a small cache, so coming back to a level costs nothing. The agents move in the
// physics stage of each frame, by the scaled frame time.
//
// Created on first use by engine.system<Navigation>() (any enabled agent does that).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"

namespace engine {

class Navigation : public System {
 public:
  explicit Navigation(Engine& engine);
  ~Navigation() override;
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  // The static geometry of a scene: enabled, solid box and mesh colliders on active objects,
  // with no rigidbody on them or above, on the layers of settings.layer_mask.
  static NavGeometry collect_geometry(Scene& scene, const NavMeshBuildSettings& settings = {});
  // Bakes the scene's static geometry (or takes the same bake from the cache) and makes it the
  // scene's mesh. Null, and the scene keeps no mesh, when nothing walkable came out.
  std::shared_ptr<const NavMesh> bake(Scene& scene, const NavMeshBuildSettings& settings = {});
  // The same from given triangles.
  std::shared_ptr<const NavMesh> bake(Scene& scene, const NavGeometry& geometry, const NavMeshBuildSettings& settings = {});
  // As bake, keeping the mesh in the data folder (stored_path(name)) for later starts, which
  // load it instead of baking while the geometry and settings stay the same (NavMesh::load_or_bake).
  // `name` is letters, digits, '-' and '_'; any other name is logged and nothing is kept.
  std::shared_ptr<const NavMesh> bake_stored(Scene& scene, std::string_view name, const NavMeshBuildSettings& settings = {});
  std::string stored_path(std::string_view name) const;
  void set_mesh(Scene& scene, std::shared_ptr<const NavMesh> mesh);
  // The running scene's mesh, or null.
  const NavMesh* mesh() const;
  std::shared_ptr<const NavMesh> mesh_of(const Scene& scene) const;

  // The running scene's mesh's queries; without a mesh they find nothing.
  std::optional<Vec3> sample_position(Vec3 point, float max_distance, AreaMask areas = nav_areas::kAll) const;
  NavPathStatus find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners, AreaMask areas = nav_areas::kAll) const;

  // Moves every agent by dt scaled seconds (the physics stage does this each frame).
  void update_agents(float dt);

  std::size_t agent_count() const;
  std::uint64_t bakes_done() const { return bakes_done_; }  // cache misses
  std::uint64_t loads_done() const { return loads_done_; }  // meshes read from the data folder

  void physics_stage() override;
  void scene_replaced(Scene& now_running) override;

 private:
  friend class NavMeshAgent;
  struct Agent;
  struct Neighbours;

  void add_agent(NavMeshAgent& a);
  void remove_agent(NavMeshAgent& a);
  Agent* of(const NavMeshAgent& a);
  const Agent* of(const NavMeshAgent& a) const;
  std::shared_ptr<const NavMesh> current_mesh() const;
  // Baked, taken from the cache, or (with a file) loaded from it.
  std::shared_ptr<const NavMesh> bake_from(Scene& scene, const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                                           const std::string& file);
  bool place(Agent& s, const std::shared_ptr<const NavMesh>& mesh, Vec3 at);
  bool request(Agent& s, const NavMesh& mesh, Vec3 target);
  void refresh_corners(Agent& s, const NavMesh& mesh) const;
  float remaining(const Agent& s) const;
  void full_corners(const NavMeshAgent& a, std::vector<Vec3>& out) const;
  bool agent_warp(NavMeshAgent& a, Vec3 position);

  Engine& engine_;
  struct SceneMesh {
    const Scene* scene;
    std::shared_ptr<const NavMesh> mesh;
  };
  std::vector<SceneMesh> meshes_;
  std::vector<std::shared_ptr<const NavMesh>> cache_;  // most recently used last
  std::uint64_t bakes_done_ = 0;
  std::uint64_t loads_done_ = 0;
  std::vector<Agent> agents_;  // side by side, in slot order
  std::unique_ptr<Neighbours> neighbours_;
};

}  // namespace engine
