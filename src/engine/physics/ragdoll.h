#pragma once
// Ragdolls: limbs with their own rigidbodies, jointed to the limb above. While the limbs are
// kinematic they follow their transforms (the animation); clear the switch on all of them and
// they fall, held together by the joints.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/detail/slot.h"

namespace engine::detail {
struct PhysicsWorld;
}

namespace engine {

class SceneObject;
class Collider;
class Rigidbody;

// Joins the rigidbody on this object to another body. The joint's rest pose is the placement of
// the two bodies when the joint first enters the world.
class RagdollJoint : public Cloneable<RagdollJoint> {
 public:
  static constexpr std::uint8_t kFamily = family::kRagdollJoint;
  RagdollJoint() { set_family(kFamily); }

  enum class Kind {
    cone_twist,  // swings within a cone round `axis` and twists about it (shoulders, hips, neck)
    hinge,       // turns about `axis` only, between twist_low and twist_high (elbows, knees)
  };
  Kind kind = Kind::cone_twist;
  // The body this limb hangs from; null: the nearest rigidbody above this object.
  Rigidbody* connected_body = nullptr;
  Vec3 anchor{0, 0, 0};    // [Units: local] the pivot, in this object's frame
  Vec3 axis{1, 0, 0};      // in this object's frame: the twist axis, or the hinge axis
  float swing_limit = 30;  // [Units: degrees] [Limit: 0..180] half-angle of the swing cone
  float twist_low = -20;   // [Units: degrees]
  float twist_high = 20;   // [Units: degrees]

  void on_enable() override;
  void on_disable() override;
  void remap_refs(RefRemap& remap) override;

 private:
  friend class Physics;
  friend struct detail::PhysicsWorld;
  detail::Slot slot_;
};

// Switches every rigidbody on `root` and below, inactive ones included.
void set_ragdoll_kinematic(SceneObject& root, bool kinematic);

// The colliders, rigidbodies and joints on `root` and below, inactive ones included, each list
// in the order get_components_in_children gives it: gathered in one walk instead of three.
struct RagdollParts {
  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  std::vector<RagdollJoint*> joints;
};
RagdollParts ragdoll_parts(SceneObject& root);

}  // namespace engine
