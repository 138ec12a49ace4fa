#include "content/mission/enemy_body.h"

#include <string>

#include "content/mission/enemy_templates.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "kit/ai_driver.h"

namespace content::enemies {

namespace {

using engine::Vec3;

// A limb's body: a box round its mesh, a rigidbody that follows the animation while alive and
// a joint to the body it hangs from.
void limb_body(engine::SceneObject& limb, engine::Rigidbody* parent_body, float mass, engine::RagdollJoint::Kind kind,
               float swing) {
  engine::SceneObject* mesh = limb.find_child("Mesh");
  auto& box = limb.add_component<engine::BoxCollider>();
  box.set_enabled(false);  // the ragdoll is off until death
  if (mesh) {
    box.center = mesh->transform().local_position();
    box.size = mesh->transform().local_scale();
  } else {
    box.size = {0.25f, 0.25f, 0.25f};
  }
  auto& rb = limb.add_component<engine::Rigidbody>();
  rb.mass = mass;
  rb.set_kinematic(true);
  rb.set_enabled(false);
  auto& joint = limb.add_component<engine::RagdollJoint>();
  joint.set_enabled(false);
  joint.kind = kind;
  joint.connected_body = parent_body;
  joint.swing_limit = swing;
  joint.axis = {1, 0, 0};
}

// A body turns about its object's origin and carries its weight there. The trunk's origin is at
// the feet, which would make a ragdoll that rights itself like a weighted toy: the origin moves
// to the middle of the trunk's box, its children staying where they are.
void centre_on_box(engine::SceneObject& trunk, engine::BoxCollider& box) {
  const Vec3 c = box.center;
  if (c == Vec3{0, 0, 0}) return;
  engine::Transform& t = trunk.transform();
  t.set_local_position(t.local_position() + t.local_rotation() * c);
  for (std::size_t i = 0; i < trunk.child_count(); ++i) {
    engine::Transform& ct = trunk.child(i)->transform();
    ct.set_local_position(ct.local_position() - c);
  }
  box.center = {0, 0, 0};
}

}  // namespace

void add_enemy_body(engine::SceneObject& root, const Tuning& t) {
  // The living body comes first: the zombie switches it on and off as "the first collider".
  auto& capsule = root.add_component<engine::CapsuleCollider>();
  if (t.is_dog || !t.is_not_crawling) {
    capsule.direction = engine::CapsuleCollider::z_axis;
    capsule.radius = t.is_dog ? 0.3f : 0.28f;
    capsule.height = t.is_dog ? 1.1f : 1.2f;
    capsule.center = {0, t.is_dog ? 0.55f : 0.3f, 0};
  } else {
    capsule.radius = 0.35f;
    capsule.height = t.height;
    capsule.center = {0, t.height / 2, 0};
  }
  auto& body = root.add_component<engine::Rigidbody>();
  body.mass = t.is_dog ? 30.0f : 70.0f;
  body.freeze_rotation(true);

  // The agent plans and walks; the driver hands its wish to the zombie's Move every frame.
  auto& agent = root.add_component<engine::NavMeshAgent>();
  agent.speed = t.wandering_speed;
  agent.radius = t.is_dog || !t.is_not_crawling ? 0.35f : 0.4f;
  agent.height = t.height;
  agent.stopping_distance = 1.0f;
  agent.acceleration = 12;
  agent.angular_speed = 240;
  root.add_component<kit::AICharacterDriver>();

  // The ragdoll: the trunk hangs from nothing; head and limbs hang from the trunk.
  engine::SceneObject* trunk = root.find_child("Body");
  if (!trunk) return;
  auto& trunk_box = trunk->add_component<engine::BoxCollider>();
  // Templates come with the ragdoll off, as the zombie keeps it while alive: a crowd of copies
  // made in one place never piles hundreds of limb shapes into one spot of the physics world.
  trunk_box.set_enabled(false);
  if (t.is_dog) {
    trunk_box.size = {0.32f, 0.34f, 0.9f};
  } else if (!t.is_not_crawling) {
    trunk_box.center = {0, 0.3f, 0};
    trunk_box.size = {0.48f, 0.28f, 0.8f};
  } else {
    trunk_box.center = {0, t.height * 0.64f, 0};
    trunk_box.size = {0.5f, t.height * 0.4f, 0.3f};
  }
  centre_on_box(*trunk, trunk_box);
  auto& trunk_rb = trunk->add_component<engine::Rigidbody>();
  trunk_rb.mass = body.mass * 0.5f;
  trunk_rb.set_kinematic(true);
  trunk_rb.set_enabled(false);

  using Kind = engine::RagdollJoint::Kind;
  if (engine::SceneObject* head = trunk->find_child("Head")) {
    auto& ball = head->add_component<engine::SphereCollider>();
    ball.set_enabled(false);
    ball.radius = 0.15f;
    auto& rb = head->add_component<engine::Rigidbody>();
    rb.mass = 4;
    rb.set_kinematic(true);
    rb.set_enabled(false);
    auto& neck = head->add_component<engine::RagdollJoint>();
    neck.set_enabled(false);
    neck.connected_body = &trunk_rb;
    neck.swing_limit = 35;
  }
  for (const char* name : {"ArmL", "ArmR"})
    if (engine::SceneObject* arm = trunk->find_child(name)) limb_body(*arm, &trunk_rb, 4, Kind::cone_twist, 80);
  for (const char* name : {"LegL", "LegR", "LegFL", "LegFR", "LegBL", "LegBR"})
    if (engine::SceneObject* leg = trunk->find_child(name)) limb_body(*leg, &trunk_rb, t.is_dog ? 2.0f : 8.0f, Kind::cone_twist, 70);
}

}  // namespace content::enemies
