/*
 * Boils a moment of the game down to one 64-bit number, feeding the engine's state first and then
 * a few fields from each object's components into one hasher.
 */
#include "app/game_state.h"

#include "engine/core/engine.h"
#include "engine/replay/state_hash.h"
#include "game/enemies/zombie_enemy.h"
#include "game/profile/save_load_inventory.h"
#include "kit/vitals.h"
#include "kit/weapon.h"

namespace app {

std::uint64_t game_state_hash(const engine::Engine& engine) {
  engine::replay::StateHasher h;
  engine::replay::hash_engine_state(engine, h);
  // Values go in bare, with no mark of the object or component they came from, so adding or moving
  // a field here can change the number for an unchanged game.
  engine.for_each_object([&](const engine::SceneObject& o) {
    if (const auto* z = o.get_component<game::ZombieEnemy>()) {
      h.f32(z->health);
      h.i32(z->dead() ? 1 : 0);
      h.f32(z->timerW);
    }
    if (const auto* v = o.get_component<kit::PlayerVitals>()) {
      for (const int x : {v->health, v->hydratation, v->satiety, v->stamina, v->money, v->rank, v->expn}) h.i32(x);
      h.i32(v->useConsumeSystem ? 1 : 0);
    }
    if (const auto* w = o.get_component<kit::Weapon>()) h.i32(w->currentAmmo);
    if (const auto* s = o.get_component<game::SaveLoadInventory>()) {
      for (const int x : {s->MoneyCash, s->Rank, s->Current_EXP, s->weapon1_Ammo, s->weapon2_Ammo, s->is_weaponManager_loaded}) h.i32(x);
    }
  });
  return h.value();
}

}  // namespace app
