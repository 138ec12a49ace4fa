#pragma once
// The scene's input bindings: which key does what on a desktop, and whether the scene is played
// with the on-screen controls. The kit reads the keys from the first bindings component of the
// scene; the game's InputManager is one.
//
// The app-wide values (the mobile flag, the joystick's movement, the touch look delta) live in
// SharedState and are reached through any bindings component too.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace kit {

class InputBindings : public engine::Cloneable<InputBindings> {
 public:
  // Editor setting: play with the on-screen controls; copied app-wide when the object wakes.
  bool _useMobileInput = false;

  // Key codes of the engine's key enumeration; 0 binds no key.
  int Crouch = 0;
  int Run = 0;
  int Jump = 0;
  int LeanLeft = 0;
  int LeanRight = 0;
  int Fire = 0;
  int Aim = 0;
  int Use = 0;
  int DropWeapon = 0;
  int Reload = 0;
  int FiremodeSingle = 0;
  int FiremodeAuto = 0;
  int Inventory = 0;

  // App-wide values (valid while the component is in a running scene).
  bool& useMobileInput() const;
  engine::Vec2& joystickInputVector() const;
  engine::Vec2& touchPanelLook() const;

  void wake() override;

  // The scene's first bindings component, or null when it has none.
  static InputBindings* find(engine::Engine& e);
};

}  // namespace kit
