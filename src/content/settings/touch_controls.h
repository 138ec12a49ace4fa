#pragma once
// The on-screen controls of a played scene (the mission, the tutorial) as a phone player holds
// it: round translucent controls with an icon and a short caption. FIRE is large at the right
// thumb, with AIM, RELOAD, JUMP and CROUCH around it; the rest sit in a row along the top edge
// from the right; the movement stick floats in the lower-left quarter (its ring rests near the
// corner); the look field is the free right half. Sizes are canvas units of the 1280 × 720
// reference, which suit thumbs from 800 × 480 to 2400 × 1080.
#include <string_view>
#include <vector>

#include "engine/render/procedural_textures.h"
#include "game/settings/touch_layout.h"

namespace engine {
class SceneObject;
}

namespace content::touch_controls {

struct Face {
  game::TouchControlSpec spec;
  engine::textures::Icon icon = engine::textures::Icon::crosshair;
  bool has_icon = true;  // false: a plain ring (the stick)
};

// Every control of the played scenes, by name: "Joystick", "Fire", "Aim", "Reload", "Jump",
// "Crouch", "Pause", "Bag", "Weapon", "Grenade", "Use", "LeanRight", "LeanLeft".
const std::vector<Face>& faces();
const Face* face(std::string_view name);
std::vector<game::TouchControlSpec> specs();

// A control's face under `parent`, placed at its default: an object named after it with a
// round image (pointer target), the icon and the caption. The caller adds what it does.
engine::SceneObject& build_face(engine::SceneObject& parent, const Face& face);

}  // namespace content::touch_controls
