#pragma once
// A body that moves the colliders on its object and below (down to the next rigidbody).
//
// Dynamic bodies are moved by the simulation, which writes their placement back to the
// transform after each physics stage. Kinematic bodies follow their transform (set it, or let
// an animation move it) and push dynamic bodies aside. The body's origin is its object's
// position; its mass is spread over the bounds of its colliders.
//
// The settings are plain fields read at every synchronisation; the kinematic switch, velocity
// and forces go through calls because they act on the simulation at once.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/detail/slot.h"

namespace engine::detail {
struct PhysicsWorld;
}

namespace engine {

enum class ForceMode {
  force,            // [Units: N] spread over the next fixed step, scaled by 1 / mass
  acceleration,     // [Units: m/s²] spread over the next fixed step, mass ignored
  impulse,          // [Units: N·s] at once, scaled by 1 / mass
  velocity_change,  // [Units: m/s] at once, mass ignored
};

class Rigidbody final : public Cloneable<Rigidbody> {
 public:
  static constexpr std::uint8_t kFamily = family::kRigidbody;
  Rigidbody() { set_family(kFamily); }

  float mass = 1.0f;           // [Units: kg] [Limit: > 0]
  float drag = 0.0f;           // [Limit: 0..1] share of linear velocity lost per second
  float angular_drag = 0.05f;  // [Limit: 0..1] share of angular velocity lost per second
  bool use_gravity = true;
  bool freeze_rotation_x = false;
  bool freeze_rotation_y = false;
  bool freeze_rotation_z = false;
  bool freeze_position_x = false;
  bool freeze_position_y = false;
  bool freeze_position_z = false;

  void freeze_rotation(bool on) { freeze_rotation_x = freeze_rotation_y = freeze_rotation_z = on; }

  bool is_kinematic() const { return kinematic_; }
  // May be switched at any time: a body made dynamic starts at rest where its transform is.
  void set_kinematic(bool on);

  // [Units: m/s] Velocity of a dynamic body (a kinematic body reports what it is given).
  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const;  // [Units: rad/s]
  void set_angular_velocity(Vec3 w);
  // Acts on a dynamic body only; kept until the next fixed step.
  void add_force(Vec3 force, ForceMode mode = ForceMode::force);

  bool is_sleeping() const;
  void wake_up();

  void on_enable() override;
  void on_disable() override;

 private:
  friend class Physics;
  friend struct detail::PhysicsWorld;
  bool kinematic_ = false;
  Vec3 velocity_{0, 0, 0};  // kept while out of the world
  Vec3 angular_velocity_{0, 0, 0};
  detail::Slot slot_;
};

}  // namespace engine
