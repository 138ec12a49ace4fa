#pragma once
// The kit's app-wide values: the touch input the on-screen controls publish, the input mode,
// the player's dead flag and the inventory window's show flag. They live as long as the engine
// (they cross scene changes, as app-wide values do) and are per engine, so tests stay apart.
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace kit {

class SharedState : public engine::System {
 public:
  explicit SharedState(engine::Engine&) {}

  // Play with the on-screen controls instead of keyboard and mouse.
  bool useMobileInput = false;
  // Movement the on-screen joystick publishes, each axis in [-1, 1].
  engine::Vec2 joystickInputVector{0, 0};
  // Look delta the touch look field publishes this frame. [Units: px scaled by its sensitivity]
  engine::Vec2 touchPanelLook{0, 0};
  // The player is dead: inputs that would act on the world are ignored.
  bool is_player_dead = false;
  // The inventory window is wanted open; the window follows it on its next frame.
  bool show_inventory = false;
  // The desktop cursor is captured for mouse look (released while a window is open).
  bool cursor_locked = true;
  // The 3D view is drawn blurred behind a window.
  bool view_blurred = false;
  // Grid slot of the grenade taken in hand from the inventory, removed when it is thrown.
  int grenade_slot = -1;
};

inline SharedState& shared(engine::Engine& e) { return e.system<SharedState>(); }

}  // namespace kit
