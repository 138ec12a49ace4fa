/*
 * Mirrors one weapon manager slot into the inventory page. It polls the slot every frame instead
 * of being told of changes, so a stored, dropped or sold weapon appears at the next step() with no
 * call from the manager.
 */
#include "game/loadout/weapon_slot_inventory.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/loadout/weapon_manager.h"
#include "kit/weapon.h"

namespace game {

namespace {

void show(engine::ui::Button* b, bool on) {
  if (b) b->object().set_active(on);
}

using engine::ui::set_text;

}  // namespace

void WeaponSlotInventory::start() {
  if (!image) image = object().get_component<engine::ui::Image>();
  if (!weaponManager)
    if (engine::Engine* e = engine()) weaponManager = e->find_component<WeaponManager>(true);
}

void WeaponSlotInventory::step() {
  WeaponSlot* slot = nullptr;
  // Checked every frame, because the manager's slots are empty until its start() has run. A bad
  // index or a missing manager is drawn as an empty slot.
  if (weaponManager && slotIndex >= 0 && slotIndex < static_cast<int>(weaponManager->slots.size()))
    slot = &weaponManager->slots[static_cast<std::size_t>(slotIndex)];
  const kit::Weapon* weapon = slot ? slot->storedWeapon : nullptr;

  if (weapon) {
    if (image) {
      image->sprite = weapon->settings.icon;
      image->color.a = 1;
    }
    // Asks the manager rather than reading currentAmmo, which may belong to another slot holding
    // the same model.
    set_text(ammoCount, std::to_string(weaponManager->loaded_rounds(slotIndex)));
    set_text(weaponName, weapon->weaponName);
    show(dropButton, true);
    show(sellButton, true);
  } else {
    if (image) {
      image->sprite = nullptr;
      image->color = {0, 0, 0, 0};
    }
    set_text(ammoCount, "");
    set_text(weaponName, "");
    show(dropButton, false);
    show(sellButton, false);
  }
}

void WeaponSlotInventory::remap_refs(engine::RefRemap& r) {
  r(weaponName);
  r(ammoCount);
  r(dropButton);
  r(sellButton);
  r(image);
  r(weaponManager);
}

}  // namespace game
