/*
 * Aims the object at the main camera's position each step; without a main camera its rotation is
 * left alone.
 */
#include "game/presentation/interact_ui_lookat.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace game {

void interactUILookat::step() {
  engine::Engine* e = engine();
  if (!e) return;
  if (engine::Camera* cam = engine::Camera::main(*e)) transform().look_at(cam->transform().position(), engine::kUp);
}

}  // namespace game
