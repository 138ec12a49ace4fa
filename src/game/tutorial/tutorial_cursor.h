#pragma once
// The tutorial on a desktop: the mouse is held captured (its motion turns the view) while the
// player practises, and let go whenever something on screen wants the pointer: a panel, the
// inventory, the skip prompt, the pause menu, the end panel. The inventory window's freeze and
// unfreeze free the cursor each time a panel comes and goes, which on a phone means nothing; on
// a desktop the practice after each panel needs it back.
#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class tutorialMenu;

class TutorialCursor : public engine::Cloneable<TutorialCursor> {
 public:
  tutorialMenu* tutorial = nullptr;
  engine::SceneObject* skip_prompt = nullptr;  // the skip prompt: the pointer is wanted while it is up

  // The phases in which the player practises in the yard.
  static bool practising(int phase);

  void step() override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace game
