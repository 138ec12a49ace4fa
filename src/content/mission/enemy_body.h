#pragma once
// The physical side of an enemy template: the living body (a capsule and a rigidbody turning on
// no axis), the navigation agent and the AI driver that walk it, and the limbs' colliders,
// bodies and joints that make its ragdoll when it dies.
namespace engine {
class SceneObject;
}

namespace content::enemies {

struct Tuning;

void add_enemy_body(engine::SceneObject& root, const Tuning& t);

}  // namespace content::enemies
