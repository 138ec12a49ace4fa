/*
 * Ties an item's use event to the weapon manager: waking adds a listener to the Item on the same
 * object, and that listener calls ShowGrenade. The listener captures this component, so on_destroy
 * must take it off before the component goes.
 */
#include "game/loadout/grenade_hand_over.h"

#include "engine/core/engine.h"
#include "engine/util/log.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_manager.h"

namespace game {

void GrenadeHandOver::wake() {
  attached_to_ = {};  // a copy's fields name its template's listener, which is not ours to remove
  Item* item = object().get_component<Item>();
  if (!item) {
    engine::log::warning("The grenade " + object().name + " carries no item to hand over");
    return;
  }
  attached_to_ = item;
  listener_ = item->onUseEvent.add_listener([this] { hand_over(); });
}

void GrenadeHandOver::hand_over() {
  if (!weaponManager)
    if (engine::Engine* e = engine()) weaponManager = e->find_component<WeaponManager>(true);
  if (weaponManager) weaponManager->ShowGrenade();
  else engine::log::warning("No weapon manager to take the grenade in hand");
}

void GrenadeHandOver::on_destroy() {
  // If the item went first, the weak reference gives null and there is no listener list left to
  // edit.
  if (Item* i = attached_to_.get()) i->onUseEvent.remove_listener(listener_);
  attached_to_ = {};
}

void GrenadeHandOver::remap_refs(engine::RefRemap& r) { r(weaponManager); }

}  // namespace game
