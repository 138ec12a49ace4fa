/*
 * Keeps these settings listed with the render system only while enabled.
 */
#include "engine/render/render_settings.h"

#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace engine {

void RenderSettings::on_enable() {
  if (Engine* e = engine()) e->system<RenderSystem>().add(*this);
}

void RenderSettings::on_disable() {
  // With no render system there is no list to leave.
  if (Engine* e = engine())
    if (auto* rs = e->find_system<RenderSystem>()) rs->remove(*this);
}

}  // namespace engine
