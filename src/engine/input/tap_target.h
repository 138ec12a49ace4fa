#pragma once
// Where a scripted tap on a named control lands. The interface knows its controls (canvases,
// rect transforms, buttons, what covers what), so it answers (engine/ui/tap_target.cpp); the
// script player asks through this and depends on no interface type.
#include <string>

#include "engine/core/math.h"

namespace engine {

class Engine;
class SceneObject;

// Empty, with `at` set to the screen point to touch, when `control` takes a tap now; else why
// not, in words for the script's error line ("'BuyButton' is covered by 'FadeIn'"). `name` is
// the name the script gave.
std::string locate_tap(Engine& engine, SceneObject& control, const std::string& name, Vec2& at);

}  // namespace engine
