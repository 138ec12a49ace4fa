#pragma once
// The scene's input bindings (the kit's bindings component under the game's name): the
// keyboard key of each action, the editor's mobile switch, and through it the app-wide mobile
// flag and the touch input the on-screen controls publish. When its object wakes it copies
// `_useMobileInput` to the app-wide flag, so with several in a scene the last to wake wins.
#include "engine/core/component.h"
#include "kit/input_bindings.h"

namespace game {

class InputManager : public engine::Cloneable<InputManager, kit::InputBindings> {};

}  // namespace game
