#pragma once
// The way out of a scene whose real controller is still to come (hub, mission, tutorial): a
// button covers the screen, then the scene leaves for the title screen through the loading
// screen, as every scene change does.
#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class LoadingScreenBarSystem;

class BackToTitle : public engine::Cloneable<BackToTitle> {
 public:
  engine::SceneObject* fadeIn = nullptr;            // animator on its first child
  LoadingScreenBarSystem* LoadingScreen = nullptr;
  bool leaving = false;                            // the cover is playing

  void go_back();  // bound to the button

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace game
