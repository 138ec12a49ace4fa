#pragma once
// The intro (build index 0): shows its title card for a while, covers the screen, then opens the
// title screen by name, directly, without the loading screen.
#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class IntroScreen : public engine::Cloneable<IntroScreen> {
 public:
  static constexpr double kShowSeconds = 6;  // [Units: s] game time before the cover starts

  engine::SceneObject* fadeIn = nullptr;  // fade-in overlay; its animator is on its first child
  bool go_to_title = false;              // the cover is playing; leave once it is complete

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

  engine::Sequence go_to_game();
};

}  // namespace game
