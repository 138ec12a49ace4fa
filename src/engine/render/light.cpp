/*
 * Keeps a light registered with the RenderSystem while it is enabled.
 */
#include "engine/render/light.h"

#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace engine {

void Light::on_enable() {
  if (Engine* e = engine()) e->system<RenderSystem>().add(*this);
}

void Light::on_disable() {
  // Unlike enabling, this tolerates a render system that is not there, and then has nothing to
  // remove.
  if (Engine* e = engine())
    if (auto* rs = e->find_system<RenderSystem>()) rs->remove(*this);
}

}  // namespace engine
