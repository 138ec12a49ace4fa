#pragma once
// Where an interface element sits in its parent, as one value, and putting an element there: the
// one way every builder of interface in code (the scenes' layouts, the platform stand-ins'
// panels) lays out its elements.
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class RectTransform;

// The fields mean what RectTransform's do.
struct Placement {
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size_delta{100, 100};        // [Units: canvas units]
  Vec2 anchored_position{0, 0};     // [Units: canvas units]
};

// Sets the object's RectTransform (added first when it has none) to `p` and returns it.
RectTransform& place(SceneObject& obj, const Placement& p);

}  // namespace engine::ui
