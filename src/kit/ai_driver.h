#pragma once
// Walks a character along its navigation agent's path. At start it tells the agent to move the
// object but not to turn it (the character turns itself); then, every frame while the agent is
// enabled, it hands the agent's desired velocity to the character's Move, or zero once the
// agent is within its stopping distance. With a target set it also keeps sending the agent to
// the target; without one, whoever owns the character sets the destination.
#include "engine/core/component.h"

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace kit {

class CharacterMover;

class AICharacterDriver final : public engine::Cloneable<AICharacterDriver> {
 public:
  engine::NavMeshAgent* agent = nullptr;  // the first on the object or below; looked up
  CharacterMover* character = nullptr;    // on the same object; looked up
  engine::Transform* target = nullptr;    // optional destination to follow

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace kit
