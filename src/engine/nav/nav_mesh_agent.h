#pragma once
// A character that finds its way over the navigation mesh of the running scene.
//
// The navigation system moves every enabled agent in the physics stage of each frame: it keeps
// the agent on the mesh, follows the path to the destination round obstacles, keeps agents a
// little apart, and, when update_position is set, moves the object. With update_position off
// the object is moved by someone else (say, root motion steered by desired_velocity()) and the
// agent follows the object.
//
// An agent placed off the mesh (no mesh within a couple of metres) does nothing until it is.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/detail/slot.h"

namespace engine {

class Navigation;

class NavMeshAgent final : public Cloneable<NavMeshAgent> {
 public:
  float speed = 3.5f;               // [Units: m/s] [Limit: >= 0] top speed along the path
  float angular_speed = 120.0f;     // [Units: degrees/s] turn rate when it turns its object
  float acceleration = 8.0f;        // [Units: m/s²] [Limit: > 0]
  float stopping_distance = 0.0f;   // [Units: m] [Limit: >= 0] arrives this far from the end
  bool auto_braking = true;         // slows down on the approach to the end
  float radius = 0.5f;              // [Units: m] kept from other agents
  float height = 2.0f;              // [Units: m]
  AreaMask area_mask = nav_areas::kAll;
  bool update_position = true;      // moves its object along the path
  bool update_rotation = true;      // turns its object toward where it goes
  bool avoid_others = true;         // steers clear of nearby agents
  bool is_stopped = false;          // keeps the path but stands still

  // Asks for a path to the mesh point nearest `target` (looked for up to 10 m away). False when
  // there is no mesh, the agent is not on it, or no mesh lies near the target; the old path is
  // kept then. A request made
  // while the agent waits to be placed is kept and served once it is.
  bool set_destination(Vec3 target);
  // The end of the current path (on the mesh), or the last target asked for.
  Vec3 destination() const;
  bool has_path() const;
  bool path_pending() const { return false; }  // paths are found at once
  bool path_partial() const;                   // the path ends short of an unreachable target
  // [Units: m] Along the path from the agent to its end; 0 without a path.
  float remaining_distance() const;
  // Every corner of the path, from the agent's position to the end.
  const std::vector<Vec3>& path_corners() const;
  // The velocity it would like to have this frame, toward the next corner and clear of others.
  Vec3 desired_velocity() const;
  Vec3 velocity() const;
  // Where the agent stands on the mesh (its object's position when update_position is set).
  Vec3 next_position() const;
  // Drops the path; the agent stops.
  void reset_path();
  // Puts the agent on the mesh at the point nearest `position` and moves its object there.
  // False (nothing moves) when no mesh lies near.
  bool warp(Vec3 position);
  bool is_on_nav_mesh() const;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class Navigation;
  Navigation* navigation() const;
  Vec3 wanted_destination_{0, 0, 0};
  bool wants_destination_ = false;
  mutable std::vector<Vec3> corners_;
  detail::Slot slot_;
};

}  // namespace engine
