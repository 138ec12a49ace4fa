#pragma once
// The enemy world on the engine's own physics (engine/physics) and navigation: what a scene
// with real colliders and a navigation mesh installs (set_enemy_world) for its enemies.
#include <memory>

#include "game/enemies/enemy_world.h"

namespace engine {
class Engine;
class SceneObject;
}

namespace game::enemies {

std::unique_ptr<EnemyWorld> make_engine_world(engine::Engine& engine);

// Whether the engine world would answer for an object at `enemy` with a destination it keeps
// (false for any other world): only while the very object it was asked for lives there, never
// for a dead enemy's address nor for what is made there next. The address is only compared.
bool remembers_destination(const EnemyWorld& world, const engine::SceneObject* enemy);

// Installs the engine world unless one is installed already (tests put in their own first).
void use_engine_world(engine::Engine& engine);

}  // namespace game::enemies
