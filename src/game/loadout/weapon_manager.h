#pragma once
// The player's weapon loadout and the weapon in the first-person view.
//
// Three slots: slot 0 holds the knife, slots 1 and 2 each a picked-up or bought weapon (a slot
// is free while it holds no weapon). The weapon button alternates slot 1, slot 2, slot 1, ...
// with the knife standing in for an empty slot. The loaded rounds and colour of slots 1 and 2
// live in the save component (weapon1_Ammo / weapon2_Ammo and the slot images' colours); the
// held weapon objects exist once per model, so two slots holding one model share its object
// and each slot's rounds and colour are applied to it whenever that slot is shown.
//
// Runs in the mission, the tutorial and the hub; in the hub it keeps the loadout the store
// changes but shows nothing in hand. On its first frame it has the save component load the
// saved loadout and items (the tutorial: only the vitals), then takes the knife.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "kit/item_inventory.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine
namespace engine::ui {
class Text;
}
namespace kit {
class Weapon;
}

namespace game {

class Inventory;
class SaveLoadInventory;

// One slot of the loadout.
struct WeaponSlot {
  kit::Weapon* storedWeapon = nullptr;
  // The pickup that gave the weapon; shown again when the weapon is dropped or sold.
  engine::Weak<engine::SceneObject> storedDropObject;
  bool free() const { return storedWeapon == nullptr; }
};

class WeaponManager : public engine::Cloneable<WeaponManager>, public kit::LoadoutHooks {
 public:
  std::vector<kit::Weapon*> weapons;  // every held weapon under the sway holder, inactive too
  bool UseNonPhysicalReticle = true;  // the static crosshair (true) or the dynamic one
  bool haveMeleeWeaponByDefault = true;
  kit::Weapon* melleeDefaultWeapon = nullptr;  // the knife
  kit::Weapon* grenade = nullptr;              // the grenade in hand before a throw
  std::vector<WeaponSlot> slots;               // made when the scene starts
  int slotsSize = 3;                           // [Limit: >= 1]
  int switchSlotIndex = 0;                     // the slot shown
  int currentWeaponIndex = 0;                  // the save component re-shows the slot when it is 3
  int activeSlot = -1;                         // index of the slot whose weapon is shown; -1 none
  engine::SceneObject* scopeImage = nullptr;
  engine::SceneObject* reticleDynamic = nullptr;
  engine::SceneObject* reticleStatic = nullptr;
  // States "Hide" and "Unhide", bool "HideWeapon", layer 1 for hiding on death.
  engine::Animator* weaponHolderAnimator = nullptr;
  bool load_wep_inventory = false;
  engine::Transform* playerTransform = nullptr;  // the object tagged "Player" (not in the hub)
  engine::Transform* swayTransform = nullptr;    // the weapon holder; the weapons hang below it
  Inventory* inventory = nullptr;
  bool is_menu = false;  // the hub; set from the scene name for "Menu" and "Mission"
  SaveLoadInventory* save_load_inventory = nullptr;
  engine::Animator* statsfulltext = nullptr;  // the notice; its text is on the same object
  bool is_tutorial = false;                   // load only the vitals
  bool weapon_prime1 = false;                 // the next press goes to slot 1 (false) or 2 (true)
  engine::ui::Text* ammotext = nullptr;
  engine::ui::Text* weapontext = nullptr;

  // The weapon button (false), or the knife (true: the first frame, drops, the grenade put away).
  void ChangeWeaponMobile(bool equipMelee);
  // The desktop's number keys: slot 1 or 2 as the weapon button would take it (the knife for an
  // empty slot), 0 the knife. The button's next press goes on to the other slot.
  void take_slot(int slot);
  // Shows the weapon of slot `slotnum` with that slot's rounds and colour.
  void change_weapon_new(int slotnum);
  // Shows slot switchSlotIndex again, without touching rounds.
  void SlotChange();
  // Stores the held weapon named `weaponName` in slot `slotnum` with `temp` (a pickup object)
  // as its drop object; the slot becomes the active one. Nothing is shown.
  void Save_Weapons(std::string_view weaponName, engine::SceneObject* temp, int slotnum);
  // Drops the weapon of `slot` back into the world in front of the camera; the knife is taken.
  void DropWeaponFromSlot(int slot);
  // The store's sale: the slot's pickup is shown again (with the weapon's rounds) and the slot
  // is emptied; nothing else changes.
  void DropWeaponSlotFromStore(int slot);
  void HideAll();
  void ShowGrenade();
  void UnhideWeaponAfterGrenadeDrop();
  void HideWeaponOnDeath();
  void UnhideWeaponOnRespawn();

  WeaponSlot* FindFreeSlot();
  WeaponSlot* FindEquipedSlot();
  // The index of the first free slot, or the slot count when none is free (3: both taken).
  int which_slot_int() const;
  bool checkweaponsfree() const;
  bool IsWeaponAlreadyPicked(std::string_view weaponName) const;
  kit::Weapon* FindWeaponByName(std::string_view name) const;
  // The held weapon of that name, whether a slot holds it or not (null when none is).
  const kit::Weapon* held_weapon(std::string_view name) const;
  // Rounds loaded in the weapon of `slot`. Held weapon objects are shared per model and the hub
  // never takes one in hand, so a weapon's currentAmmo speaks only for the slot last taken in
  // hand; slots 1 and 2 otherwise read the rounds kept for them (weapon1_Ammo / weapon2_Ammo).
  int loaded_rounds(int slot);

  // Notices: 0 health, 1 hunger, any other hydration. "... Restored" in cyan, "... Full" in red.
  void item_usedtext(int i);
  void show_statsfull(int i);

  // The kit's hooks.
  bool in_hub() const override { return is_menu; }
  bool grenade_showing() const override;
  void put_grenade_away() override;
  void grenade_thrown() override { UnhideWeaponAfterGrenadeDrop(); }

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  bool valid_slot(int index) const { return index >= 0 && index < static_cast<int>(slots.size()); }
  kit::Weapon* stored(int index) const { return valid_slot(index) ? slots[static_cast<std::size_t>(index)].storedWeapon : nullptr; }
  kit::Weapon* active_weapon() const { return stored(activeSlot); }
  void hide_active_weapon();
  void hide_grenade_if_showing();
  void show_empty_slot_lines(int slot);
  void take_knife_for_empty_slot(int slot);
  void paint_slot(int slot);
  void set_rounds(int slot, int rounds);
  // Keeps the live count of the slot last taken in hand as that slot's rounds.
  void bank_live_rounds();
  int rounds(int slot);
  void play_holder(std::string_view state);
  void show_reticles();
  // Every frame outside the hub: the crosshair (static or dynamic) shown unless a scope is looked
  // through or the player is dead.
  void update_reticles();
  void notice(std::string_view line, float r, float g, float b);
  SaveLoadInventory* save_component();

  int live_slot_ = -1;  // slot 1 or 2 whose rounds its weapon's currentAmmo carries; -1 neither
};

}  // namespace game
