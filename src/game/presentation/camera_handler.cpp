/*
 * Turns presses, drags, pinches and the scroll wheel into moves and size changes of the main
 * camera. step stores the grabbed world point in touchStart on a press and then pinches or drags
 * against it; pinch and wheel both go through zoom, so they share one clamp.
 */
#include "game/presentation/camera_handler.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace game {

namespace {

engine::Vec3 world_under(const engine::Camera& cam, engine::Vec2 screen_px) {
  return cam.screen_to_world_point({screen_px.x, screen_px.y, 0});
}

}  // namespace

void CameraHandler::zoom(float increment) {
  engine::Engine* e = engine();
  if (!e) return;
  if (engine::Camera* cam = engine::Camera::main(*e))
    cam->orthographic_size = std::clamp(cam->orthographic_size - increment, zoomOutMin, zoomOutMax);
}

void CameraHandler::step() {
  engine::Engine* e = engine();
  if (!e) return;
  engine::Camera* cam = engine::Camera::main(*e);
  if (!cam) return;
  auto& input = e->system<engine::Input>();

  if (input.pointer_button_down(0)) touchStart = world_under(*cam, input.pointer_position());

  if (input.touch_count() == 2) {
    const engine::Touch& a = *input.touch(0);
    const engine::Touch& b = *input.touch(1);
    const float before = glm::distance(a.position - a.delta, b.position - b.delta);
    const float now = glm::distance(a.position, b.position);
    // Fingers going from 200 to 250 apart give 0.5, so a size of 5 becomes 4.5.
    zoom((now - before) * 0.01f);
  } else if (input.pointer_button(0)) {
    engine::Transform& camera = cam->transform();
    camera.set_position(camera.position() + (touchStart - world_under(*cam, input.pointer_position())));
    // The clamp works on this object's own transform, so it bounds the camera only while the
    // component sits on the main camera.
    const engine::Vec3 p = transform().position();
    transform().set_position({std::clamp(p.x, kPanMin.x, kPanMax.x), std::clamp(p.y, kPanMin.y, kPanMax.y),
                              std::clamp(p.z, kPanMin.z, kPanMax.z)});
  }

  zoom(input.axis("Mouse ScrollWheel"));
}

}  // namespace game
