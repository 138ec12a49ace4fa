/*
 * Registers the renderer with the engine's RenderSystem while it is enabled; both hooks do nothing
 * without a system.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace engine {

void MeshRenderer::on_enable() {
  if (Engine* e = engine()) e->system<RenderSystem>().add(*this);
}

void MeshRenderer::on_disable() {
  if (system_) system_->remove(*this);
}

}  // namespace engine
