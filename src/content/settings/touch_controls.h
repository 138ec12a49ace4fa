#pragma once
// The on-screen controls of a played scene (the mission, the tutorial) as a phone player holds
// it: round translucent controls with an icon and a short caption. FIRE is large at the right
// thumb, with AIM, RELOAD, JUMP and CROUCH around it; the rest sit in a row along the top edge
// from the right; the movement stick floats in the lower-left quarter (its ring rests near the
// corner); the look field is the free right half. Sizes are canvas units of the 1280 × 720
// reference, which suit thumbs from 800 × 480 to 2400 × 1080.
#include <functional>
#include <optional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/procedural_textures.h"
#include "game/settings/touch_layout.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine
namespace kit {
class Joystick;
class TouchLook;
}  // namespace kit
namespace game {
class TouchLayoutApplier;
}

namespace content::touch_controls {

struct Face {
  game::TouchControlInfo info;
  engine::textures::Icon icon = engine::textures::Icon::crosshair;
  bool has_icon = true;  // false: a plain ring (the stick)
};

// Every control of the played scenes, by name: "Joystick", "Fire", "Aim", "Reload", "Jump",
// "Crouch", "Pause", "Bag", "Weapon", "Grenade", "Use", "LeanRight", "LeanLeft".
const std::vector<Face>& faces();
const Face* face(std::string_view name);
std::vector<game::TouchControlInfo> specs();

// A control's face under `parent`, placed at its default: an object named after it (or
// `object_name`) with a round image (pointer target), the icon and the caption. The caller adds
// what it does.
engine::SceneObject& build_face(engine::SceneObject& parent, const Face& face, std::string_view object_name = {});

// One control of a played scene: which face (its place and layout key), the object's name (the
// name scripts and tests tap), and what a tap does. A control without `press` gets no button:
// the scene wires it itself (FIRE, held or tapped). `caption` and `icon` stand in for the
// face's own (the tutorial's knife in the grenade's place).
struct ControlUse {
  std::string_view face;
  std::string_view object;
  std::function<void()> press;
  std::string_view caption = {};
  std::optional<engine::textures::Icon> icon = {};
};

// The on-screen controls of a played scene, on their own canvas ("MobileInputCanvas", with a
// canvas group the scene fades): the look field over the free right half (under everything
// else), the floating stick in the lower-left quarter (object "Joystick": the area that takes
// the thumb, its ring the face "Joystick" at rest), and the faces of `uses`. The faces lie in a
// layer whose group takes the player's layout opacity, and a TouchLayoutApplier puts them where
// the player's layout says.
struct PlayedControls {
  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* look = nullptr;
  kit::TouchLook* touch_look = nullptr;
  engine::SceneObject* stick = nullptr;
  kit::Joystick* joystick = nullptr;
  game::TouchLayoutApplier* layout = nullptr;
  std::map<std::string, engine::SceneObject*, std::less<>> controls;  // by object name

  engine::SceneObject* control(std::string_view object) const;
};
PlayedControls build_played_controls(engine::Scene& scene, int sort_order, std::span<const ControlUse> uses);

}  // namespace content::touch_controls
