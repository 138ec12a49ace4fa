#pragma once
// A canvas opened and closed by the inventory key (on a desktop) or an on-screen button (on a
// phone). While it is open the game is frozen (time scale 0).
#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace engine::ui {
class Canvas;
}

namespace game {

class InputManager;

class titleScreenInventory : public engine::Cloneable<titleScreenInventory> {
 public:
  engine::ui::Canvas* canvas = nullptr;  // found at start: the canvas on this object
  InputManager* input = nullptr;         // found at start: the scene's input bindings
  bool isOpen = true;                    // starts open, so the close at scene start always runs
  std::vector<std::function<void()>> OnOpen;
  std::vector<std::function<void()>> OnClose;

  // Shared by every instance, false when the application starts (kept per engine).
  bool& showInventory() const;

  void MobileToggle();  // bound to an on-screen button

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void open();
  void close();
};

}  // namespace game
