#pragma once
// Disable hooks also run while a scene is being torn down, root by root, when objects in other
// roots may already be gone. A hook that reaches beyond its own subtree asks this first.
#include "engine/core/scene_object.h"

namespace kit {

inline bool going_away(const engine::SceneObject& obj) {
  for (const engine::SceneObject* o = &obj; o; o = o->parent())
    if (o->destroy_pending()) return true;
  return false;
}

}  // namespace kit
