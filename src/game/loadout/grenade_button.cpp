/*
 * Toggles a grenade in and out of the player's hand and shows by its opacity whether one is in
 * hand or carried. The start method fills unset references and records the original alphas, so it
 * has to run before step lets show_ready scale them. A press does not rely on the shown look but
 * asks the weapon manager and inventory again.
 */
#include "game/loadout/grenade_button.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/common/notice.h"
#include "game/loadout/inventory.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_manager.h"
#include "kit/inventory_grid.h"
#include "kit/shared_state.h"

namespace game {

void GrenadeButton::start() {
  engine::Engine* e = engine();
  if (!inventory && e) inventory = e->find_component<Inventory>(true);
  if (!weaponManager && e) weaponManager = e->find_component<WeaponManager>(true);
  // Kept apart because show_ready overwrites the live alpha. A face at 0.8 dims to 0.8 * 0.35 =
  // 0.28 and returns to exactly 0.8.
  if (face) face_alpha_ = face->color.a;
  if (caption) caption_alpha_ = caption->color.a;
}

void GrenadeButton::show_ready(bool on) {
  // Skips frames without a change; shown_ lets the first call through even when it matches the
  // initial ready_.
  if (shown_ && on == ready_) return;
  shown_ = true;
  ready_ = on;
  if (face) face->color.a = on ? face_alpha_ : face_alpha_ * dimmed_alpha;
  if (caption) caption->color.a = on ? caption_alpha_ : caption_alpha_ * dimmed_alpha;
}

void GrenadeButton::step() {
  // A grenade in hand keeps the control lit: a press puts it back.
  const bool in_hand = weaponManager && weaponManager->grenade_showing();
  show_ready(in_hand || (inventory && inventory->CheckIfItemExist(kGrenadeTitle)));
}

void GrenadeButton::press() {
  engine::Engine* e = engine();
  if (!e || kit::shared(*e).is_player_dead) return;
  if (!inventory || !weaponManager) {
    engine::log::warning("The grenade control has no inventory or weapon manager");
    return;
  }
  if (weaponManager->grenade_showing()) {
    weaponManager->UnhideWeaponAfterGrenadeDrop();
    return;
  }
  Item* grenade = inventory->first_titled(kGrenadeTitle);
  if (!grenade) {
    show_notice(nogrenade);
    return;
  }
  // Stored before the use event runs, so its listeners already find the slot; -1 means there is no
  // grid.
  kit::shared(*e).grenade_slot = inventory->inventoryUI ? inventory->inventoryUI->slot_of(*grenade) : -1;
  // For an item with the grenade id the false changes nothing: that rule closes the window
  // regardless.
  inventory->UseItem(*grenade, false);
}

void GrenadeButton::remap_refs(engine::RefRemap& r) {
  r(inventory);
  r(weaponManager);
  r(face);
  r(caption);
  r(nogrenade);
}

}  // namespace game
