/*
 * Keeps the loadout slots and decides which held weapon object is active in the view. start()
 * sizes the slots and collects the weapons, and the first step() then has the save component load
 * into them and takes the knife. A switch through change_weapon_new banks the old rounds, hides
 * the old weapon, moves activeSlot, then shows the new weapon with its slot's rounds and colour.
 * Because slots can share one weapon object, live_slot_ records whose count currentAmmo carries,
 * and code that refills or empties that slot must reset it.
 */
#include "game/loadout/weapon_manager.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/loadout/drop_point.h"
#include "game/loadout/inventory.h"
#include "game/common/notice.h"
#include "game/loadout/weapon_paint.h"
#include "game/loadout/weapon_pickup.h"
#include "game/profile/save_load_inventory.h"
#include "kit/weapon.h"
#include "kit/shared_state.h"
#include "kit/weapon_sway.h"

namespace game {

namespace {

constexpr std::string_view kMissionScene = "Mission";
constexpr std::string_view kHubScene = "Menu";
constexpr std::string_view kPlayerTag = "Player";
constexpr int kHideLayer = 1;          // the holder's layer that hides the weapons on death

void show(kit::Weapon* w, bool on) {
  if (w) w->object().set_active(on);
}

using engine::ui::set_text;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scene start and the first frame

SaveLoadInventory* WeaponManager::save_component() {
  // Looked up on first use and kept. A failed look-up leaves the pointer null, so the next call
  // tries again and callers have to check the result.
  if (!save_load_inventory)
    if (engine::Engine* e = engine()) save_load_inventory = e->find_component<SaveLoadInventory>(true);
  return save_load_inventory;
}

void WeaponManager::update_reticles() {
  engine::Engine* e = engine();
  if (!e) return;
  // A scope's own sights take the crosshair's place while it is looked through; a dead player
  // aims at nothing.
  // The manager knows what it shows: a weapon put away stops aiming, so the shown slot's weapon
  // is the only one that can be looking through a scope.
  const kit::Weapon* w = active_weapon();
  // With activeSlot at -1 or an empty active slot, w is null and only the player's death hides the
  // crosshair.
  const bool hide = kit::shared(*e).is_player_dead || (w && w->is_aiming && w->scope_overlay);
  // Runs every frame, so set_active is called only on a change. UseNonPhysicalReticle picks one of
  // the two, and the other is held inactive.
  if (reticleStatic && reticleStatic->active_self() != (!hide && UseNonPhysicalReticle))
    reticleStatic->set_active(!hide && UseNonPhysicalReticle);
  if (reticleDynamic && reticleDynamic->active_self() != (!hide && !UseNonPhysicalReticle))
    reticleDynamic->set_active(!hide && !UseNonPhysicalReticle);
}

// Sets both crosshairs without looking at scope or death. Outside the hub the next step() corrects
// them through update_reticles.
void WeaponManager::show_reticles() {
  if (reticleStatic) reticleStatic->set_active(UseNonPhysicalReticle);
  if (reticleDynamic) reticleDynamic->set_active(!UseNonPhysicalReticle);
}

void WeaponManager::start() {
  engine::Engine* e = engine();
  if (!inventory && e) inventory = e->find_component<Inventory>(true);
  // A scene with any other name leaves is_menu as it was set beforehand.
  if (const engine::Scene* s = object().scene()) {
    if (s->name() == kMissionScene) is_menu = false;
    if (s->name() == kHubScene) is_menu = true;
  }
  // A negative slotsSize counts as 0, which leaves no valid slot. Whatever the slots held before
  // is discarded.
  slots.assign(static_cast<std::size_t>(std::max(slotsSize, 0)), WeaponSlot{});
  // Only records the knife as active. It is put on show by ChangeWeaponMobile(true) in the first
  // step().
  if (haveMeleeWeaponByDefault && !slots.empty()) {
    slots[0].storedWeapon = melleeDefaultWeapon;
    activeSlot = 0;
  }
  if (!swayTransform && e)
    if (auto* sway = e->find_component<kit::WeaponSway>(true)) swayTransform = &sway->transform();
  if (!is_menu) {
    if (scopeImage) scopeImage->set_active(false);
    show_reticles();
    if (e)
      if (engine::SceneObject* player = e->find_with_tag(kPlayerTag)) playerTransform = &player->transform();
  }
  if (swayTransform) {
    // The order found here matters: Save_Weapons and held_weapon take the first weapon whose name
    // matches.
    for (kit::Weapon* w : swayTransform->object().get_components_in_children<kit::Weapon>(true))
      weapons.push_back(w);
  } else {
    engine::log::warning("The weapon manager finds no weapon holder; it holds no weapons");
  }
  // Only raises the flag. The load itself waits for step(), when the slots and the weapon list are
  // filled.
  load_wep_inventory = true;
}

void WeaponManager::step() {
  if (!is_menu) update_reticles();
  // Everything below runs once, on the first frame after start().
  if (!load_wep_inventory) return;
  if (SaveLoadInventory* sli = save_component()) {
    if (is_tutorial) sli->LoadPlayerStats();
    else sli->LoadInventory();
  } else {
    engine::log::error("The weapon manager has no save component; the profile is not loaded");
  }
  // Has to follow the load: Save_Weapons makes its slot active without showing anything, and this
  // puts slot 0 back in hand. In the hub the call returns at once.
  ChangeWeaponMobile(true);
  // Cleared even when no save component was found, so the error is logged once and not every
  // frame.
  load_wep_inventory = false;
}

// ---------------------------------------------------------------------------------------------
// Rounds, paint and texts of slots 1 and 2

int WeaponManager::rounds(int slot) {
  SaveLoadInventory* sli = save_component();
  if (!sli) return 0;
  // Any slot other than 1 reads weapon2_Ammo, so callers check for slot 1 or 2 first.
  return slot == 1 ? sli->weapon1_Ammo : sli->weapon2_Ammo;
}

// Example: slots 1 and 2 share a model, live_slot_ is 1, currentAmmo is 12 and weapon2_Ammo is 30.
// Slot 1 then gives 12 from the object, and slot 2 gives 30 from the save component. An empty slot
// gives 0.
int WeaponManager::loaded_rounds(int slot) {
  const kit::Weapon* w = stored(slot);
  if (!w) return 0;
  if ((slot == 1 || slot == 2) && slot != live_slot_) return rounds(slot);
  return w->currentAmmo;
}

// Taking the knife leaves live_slot_ alone, so the count can still be banked later. Banking twice
// in a row only writes the same number again.
void WeaponManager::bank_live_rounds() {
  if (live_slot_ != 1 && live_slot_ != 2) return;
  if (const kit::Weapon* w = stored(live_slot_)) set_rounds(live_slot_, w->currentAmmo);
}

void WeaponManager::set_rounds(int slot, int value) {
  SaveLoadInventory* sli = save_component();
  if (!sli) return;
  if (slot == 1) sli->weapon1_Ammo = value;
  if (slot == 2) sli->weapon2_Ammo = value;
}

// Recolours the held object itself, so it is called again each time a slot is shown; a model
// shared by two slots would otherwise keep the other slot's colour. Slot 0 is not painted.
void WeaponManager::paint_slot(int slot) {
  kit::Weapon* w = stored(slot);
  SaveLoadInventory* sli = save_component();
  if (!w || !sli || (slot != 1 && slot != 2)) return;
  paint_parts(weapon_paint_parts(w->object()), sli->slot_color(slot));
}

void WeaponManager::show_empty_slot_lines(int slot) {
  if (is_menu) return;
  const std::string n = std::to_string(slot);
  set_text(ammotext, "-------------------\nEmpty Slot " + n + "\n------------------");
  set_text(weapontext, "Empty Slot " + n);
}

void WeaponManager::play_holder(std::string_view state) {
  if (weaponHolderAnimator) weaponHolderAnimator->play(state);
}

void WeaponManager::hide_active_weapon() { show(active_weapon(), false); }

void WeaponManager::hide_grenade_if_showing() {
  if (!is_menu && grenade_showing()) show(grenade, false);
}

bool WeaponManager::grenade_showing() const { return grenade && grenade->object().active_self(); }

// ---------------------------------------------------------------------------------------------
// Switching

void WeaponManager::HideAll() {
  // Leaves activeSlot as it is, which lets UnhideWeaponAfterGrenadeDrop bring the same weapon
  // back.
  if (!valid_slot(activeSlot) || is_menu) return;
  hide_active_weapon();
  play_holder("Hide");
}

// Writes the empty slot's lines in place of "Knife". The button flag was already flipped by the
// caller, so the next press still moves on to the other slot.
void WeaponManager::take_knife_for_empty_slot(int slot) {
  HideAll();
  switchSlotIndex = 0;
  change_weapon_new(0);
  if (melleeDefaultWeapon) melleeDefaultWeapon->set_aim(false);
  show_empty_slot_lines(slot);
}

void WeaponManager::ChangeWeaponMobile(bool equipMelee) {
  if (equipMelee) {
    // Leaves before HideAll, so that without a knife the weapon in hand is not hidden with nothing
    // to replace it.
    if (!haveMeleeWeaponByDefault || !melleeDefaultWeapon || is_menu) return;
    HideAll();
    switchSlotIndex = 0;
    change_weapon_new(0);
    melleeDefaultWeapon->set_aim(false);
    // A melee weapon has no count to show.
    set_text(ammotext, "");
    set_text(weapontext, "Knife");
    return;
  }

  // Keep the rounds of the weapon being left.
  bank_live_rounds();

  // Example: with weapon_prime1 false the target is slot 1 and the flag becomes true, so the next
  // press targets slot 2. The flag flips even if the target is empty, which keeps the presses
  // alternating.
  const bool to_slot_1 = !weapon_prime1;
  weapon_prime1 = !weapon_prime1;
  const int target = to_slot_1 ? 1 : 2;
  if (stored(target)) {
    switchSlotIndex = target;
    HideAll();
    change_weapon_new(target);
  } else {
    take_knife_for_empty_slot(target);
  }
}

void WeaponManager::take_slot(int slot) {
  if (slot != 1 && slot != 2) {
    ChangeWeaponMobile(true);
    return;
  }
  // The button goes to slot 1 when weapon_prime1 is false, to slot 2 when true.
  weapon_prime1 = slot == 2;
  // This call flips the flag again. take_slot(2) sets it to true, slot 2 is taken and the flag
  // ends false, so the button's next press goes to slot 1.
  ChangeWeaponMobile(false);
}

void WeaponManager::change_weapon_new(int slotnum) {
  hide_grenade_if_showing();
  kit::Weapon* w = stored(slotnum);
  // An empty slot changes neither the active slot nor the weapon shown, though a showing grenade
  // has been put away by now.
  if (!w) return;
  // The weapon about to be loaded may be the very object that carries the last slot's rounds
  // (the knife in between, or one model in both slots); those rounds are kept first.
  bank_live_rounds();
  // Must come before activeSlot moves, since it hides whatever that index names. It must also come
  // before the show: when both slots hold the same object, the reverse order would leave it
  // hidden.
  hide_active_weapon();
  activeSlot = slotnum;
  show(w, true);
  // Example: both slots share a model, slot 1 is live with 7 rounds and slot 2 keeps 20. Taking
  // slot 2 has banked 7 into weapon1_Ammo above, and now loads 20 into currentAmmo. Slot 0 skips
  // this block, so live_slot_ still names the last gun slot.
  if (slotnum == 1 || slotnum == 2) {
    w->currentAmmo = rounds(slotnum);
    live_slot_ = slotnum;
    paint_slot(slotnum);
  }
  play_holder("Unhide");
}

void WeaponManager::SlotChange() {
  hide_grenade_if_showing();
  // Needs a weapon in both the active slot and the target slot; otherwise nothing is switched.
  if (!active_weapon() || !stored(switchSlotIndex)) return;
  hide_active_weapon();
  activeSlot = switchSlotIndex;
  show(active_weapon(), true);
  paint_slot(activeSlot);
  play_holder("Unhide");
}

// ---------------------------------------------------------------------------------------------
// Storing and dropping

void WeaponManager::Save_Weapons(std::string_view weaponName, engine::SceneObject* temp, int slotnum) {
  // Before start() has made the slots, every number is refused here.
  if (!valid_slot(slotnum)) {
    engine::log::error("There is no weapon slot " + std::to_string(slotnum) + " to store " + std::string(weaponName) + " in");
    return;
  }
  // Goes by the old activeSlot, so it has to run before the next line.
  if (!is_menu) hide_active_weapon();
  activeSlot = slotnum;
  kit::Weapon* found = nullptr;
  for (kit::Weapon* w : weapons)
    if (w && w->weaponName == weaponName) {
      found = w;
      break;
    }
  if (!found) {
    engine::log::warning("No held weapon is named " + std::string(weaponName) + "; the slot stays empty");
    return;
  }
  const WeaponPickup* pickup = temp ? temp->get_component<WeaponPickup>() : nullptr;
  // Without a pickup the slot starts at 0 rounds. Example: slot 1 is live with currentAmmo 3 and
  // the new pickup holds 30, so weapon1_Ammo becomes 30. If live_slot_ stayed 1, the next switch
  // would bank the old 3 over it.
  if (slotnum == 1 || slotnum == 2) set_rounds(slotnum, pickup ? pickup->ammoInWeaponCount : 0);
  WeaponSlot& slot = slots[static_cast<std::size_t>(slotnum)];
  if (slotnum == live_slot_) live_slot_ = -1;  // the new weapon's rounds are the kept ones until shown
  slot.storedWeapon = found;
  slot.storedDropObject = temp;
  // Lets a following SlotChange show the slot just filled.
  switchSlotIndex = slotnum;
}

void WeaponManager::DropWeaponFromSlot(int slot) {
  if (!valid_slot(slot)) return;
  // Read before the slot becomes the active one: a slot not in hand keeps its own count.
  const int dropped_rounds = loaded_rounds(slot);
  // Hides the weapon in hand while activeSlot still names it. The dropped slot's weapon is hidden
  // separately below, as it may be a different object.
  HideAll();
  activeSlot = slot;
  WeaponSlot& s = slots[static_cast<std::size_t>(slot)];
  show(s.storedWeapon, false);
  // The reference is weak: if the pickup object is gone, the slot is still emptied but nothing
  // appears in the world.
  if (engine::SceneObject* drop = s.storedDropObject.get()) {
    if (auto* pickup = drop->get_component<WeaponPickup>(); pickup && s.storedWeapon)
      pickup->ammoInWeaponCount = dropped_rounds;
    engine::Engine* e = engine();
    if (auto at = e ? drop_point(*e) : std::nullopt) {
      // Moved before it is activated. Without a camera position the pickup reappears where it last
      // stood.
      drop->transform().set_position(*at);
    } else {
      engine::log::warning("No main camera to drop " + drop->name + " in front of");
    }
    drop->set_active(true);
  }
  s.storedDropObject = {};
  s.storedWeapon = nullptr;
  // Reset only if the dropped slot was the live one. When slot 2 is dropped while slot 1 is live,
  // taking the knife below still banks slot 1's rounds.
  if (slot == live_slot_) live_slot_ = -1;
  if (!slots.empty()) {
    // Puts the knife back even when slot 0 itself was dropped, so ChangeWeaponMobile(true) has
    // something to take.
    slots[0].storedWeapon = melleeDefaultWeapon;
    activeSlot = 0;
  }
  ChangeWeaponMobile(true);
  // Points the button at the slot that was not dropped: after dropping slot 2 the next press goes
  // to slot 1, and the other way round.
  if (slot == 2) weapon_prime1 = false;
  if (slot == 1) weapon_prime1 = true;
  // Comes last because ChangeWeaponMobile(true) has just written its own texts.
  show_empty_slot_lines(slot);
}

void WeaponManager::DropWeaponSlotFromStore(int slot) {
  if (!valid_slot(slot)) return;
  WeaponSlot& s = slots[static_cast<std::size_t>(slot)];
  if (engine::SceneObject* drop = s.storedDropObject.get()) {
    // The hub never takes a weapon in hand, so its currentAmmo would zero the pickup's rounds
    // (the store's own entry, when it was bought there).
    if (auto* pickup = drop->get_component<WeaponPickup>(); pickup && s.storedWeapon)
      pickup->ammoInWeaponCount = loaded_rounds(slot);
    drop->set_active(true);
  }
  // activeSlot may still name this slot. stored() then returns null for it, which show() accepts.
  s.storedDropObject = {};
  s.storedWeapon = nullptr;
  if (slot == live_slot_) live_slot_ = -1;
}

// ---------------------------------------------------------------------------------------------
// Grenade, death and respawn

void WeaponManager::ShowGrenade() {
  HideAll();
  show(grenade, true);
}

// Brings back the weapon of the unchanged activeSlot. Rounds and colour are not applied again,
// because the object was only hidden.
void WeaponManager::UnhideWeaponAfterGrenadeDrop() {
  show(grenade, false);
  if (!valid_slot(activeSlot)) return;
  play_holder("Unhide");
  show(active_weapon(), true);
}

// Ends on the knife, unlike a throw, which returns to the weapon held before.
void WeaponManager::put_grenade_away() {
  show(grenade, false);
  ChangeWeaponMobile(true);
}

// Works through the holder's animator alone; activeSlot and the weapon objects stay as they are.
// UnhideWeaponOnRespawn reverses both settings, so the two must be changed together.
void WeaponManager::HideWeaponOnDeath() {
  if (!weaponHolderAnimator) return;
  weaponHolderAnimator->set_layer_weight(kHideLayer, 0);
  weaponHolderAnimator->set_bool("HideWeapon", true);
}

void WeaponManager::UnhideWeaponOnRespawn() {
  // Done before the animator check, so the crosshair returns even without a holder animator.
  show_reticles();
  if (!weaponHolderAnimator) return;
  weaponHolderAnimator->set_layer_weight(kHideLayer, 1);
  weaponHolderAnimator->set_bool("HideWeapon", false);
}

// ---------------------------------------------------------------------------------------------
// Queries

WeaponSlot* WeaponManager::FindFreeSlot() {
  // Slot 0 is searched too, but it is normally taken by the knife. The pointer goes into the
  // vector and is good only until slots is resized or reassigned.
  for (WeaponSlot& s : slots)
    if (s.free()) return &s;
  return nullptr;
}

// Searches from slot 0, so with the knife stored it returns the knife's slot.
WeaponSlot* WeaponManager::FindEquipedSlot() {
  for (WeaponSlot& s : slots)
    if (!s.free()) return &s;
  return nullptr;
}

// Example with three slots: knife and slot 1 filled gives 2; all filled gives 3, which is not a
// valid index, so callers must compare it with the slot count.
int WeaponManager::which_slot_int() const {
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].free()) return static_cast<int>(i);
  return static_cast<int>(slots.size());
}

bool WeaponManager::checkweaponsfree() const { return which_slot_int() < static_cast<int>(slots.size()); }

bool WeaponManager::IsWeaponAlreadyPicked(std::string_view weaponName) const { return FindWeaponByName(weaponName) != nullptr; }

const kit::Weapon* WeaponManager::held_weapon(std::string_view name) const {
  for (const kit::Weapon* w : weapons)
    if (w && w->weaponName == name) return w;
  return nullptr;
}

// Searches only what the slots hold, while held_weapon searches every weapon under the holder.
kit::Weapon* WeaponManager::FindWeaponByName(std::string_view name) const {
  for (const WeaponSlot& s : slots)
    if (s.storedWeapon && s.storedWeapon->weaponName == name) return s.storedWeapon;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Notices

void WeaponManager::notice(std::string_view line, float r, float g, float b) {
  if (!statsfulltext) {
    engine::log::warning("The weapon manager has no notice to show \"" + std::string(line) + "\"");
    return;
  }
  // The text is optional: without one the notice is still shown, with its wording and colour
  // unchanged.
  if (auto* text = statsfulltext->object().get_component<engine::ui::Text>()) {
    text->color = {r, g, b, 1};
    text->text = line;
  }
  show_notice(statsfulltext);
}

void WeaponManager::item_usedtext(int i) {
  notice(i == 0 ? "Health Restored" : i == 1 ? "Hunger Restored" : "Hydration Restored", 0, 1, 1);
}

void WeaponManager::show_statsfull(int i) {
  notice(i == 0 ? "Health Full" : i == 1 ? "Hunger Full" : "Hydration Full", 1, 0, 0);
}

// Passes the object pointers to the remapper, including one per slot. A pointer field added to the
// class has to be listed here as well, or remapping passes it by.
void WeaponManager::remap_refs(engine::RefRemap& r) {
  r(weapons);
  r(melleeDefaultWeapon);
  r(grenade);
  for (WeaponSlot& s : slots) r(s.storedWeapon);
  r(scopeImage);
  r(reticleDynamic);
  r(reticleStatic);
  r(weaponHolderAnimator);
  r(playerTransform);
  r(swayTransform);
  r(inventory);
  r(save_load_inventory);
  r(statsfulltext);
  r(ammotext);
  r(weapontext);
}

}  // namespace game
