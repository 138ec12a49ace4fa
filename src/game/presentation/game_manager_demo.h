#pragma once
// A keyboard aid for development: T loads the running scene again, F1 shows or hides the help.
#include "engine/core/component.h"

namespace engine::ui {
class Text;
}

namespace game {

class GameManagerDemo : public engine::Cloneable<GameManagerDemo> {
 public:
  engine::ui::Text* help = nullptr;  // the help text, shown while showHelp is set
  bool showHelp = true;

  void step() override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace game
