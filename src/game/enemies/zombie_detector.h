#pragma once
// The enemy-marker strip of the mission's interface: once play starts, one marker per created
// enemy under the strip, each following its enemy's x across the strip for the rest of the
// scene (a dead enemy's marker follows its body).
#include <vector>

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class missionMenu;

class ZombieDetector : public engine::Cloneable<ZombieDetector> {
 public:
  engine::SceneObject* zombiedetectorBar = nullptr;    // the strip the markers are placed under
  engine::SceneObject* zombiedetectorArrow = nullptr;  // the marker template and its starting place
  std::vector<engine::SceneObject*> zombiedetectorArrowAll;
  missionMenu* missionmenuz = nullptr;
  bool finished_generated_Arrows = false;

  void step() override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace game
