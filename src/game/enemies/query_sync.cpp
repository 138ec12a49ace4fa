/*
 * Saves the physics world's per-query sync setting on enable and writes that saved value back on
 * disable, so overlapping switches must end in reverse order.
 */
#include "game/enemies/query_sync.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace game {

void PhysicsQuerySync::on_enable() {
  engine::Physics& p = engine()->system<engine::Physics>();
  was_on_ = p.sync_before_queries;
  p.sync_before_queries = false;
}

void PhysicsQuerySync::on_disable() {
  if (engine::Engine* e = engine()) e->system<engine::Physics>().sync_before_queries = was_on_;
}

}  // namespace game
