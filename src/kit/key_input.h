#pragma once
// Reading the scene's bound keys. A binding is a key code of the engine's key enumeration kept
// as an integer (0: nothing bound); these read it from the frame's input snapshot.
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace kit {

inline bool bound_key_down(engine::Engine& e, int code) {
  if (code <= 0 || code >= engine::kKeyCodeLimit) return false;
  return e.system<engine::Input>().key_down(static_cast<engine::Key>(code));
}

inline bool bound_key_held(engine::Engine& e, int code) {
  if (code <= 0 || code >= engine::kKeyCodeLimit) return false;
  return e.system<engine::Input>().key(static_cast<engine::Key>(code));
}

}  // namespace kit
