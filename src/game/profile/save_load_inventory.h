#pragma once
// The scene's save component: it holds the profile (money, rank, EXP), the rounds and colours of
// the two weapon slots, the item and weapon catalogues, and writes and reads the three save
// files (see profile_records.h).
//
// Loading is started by the weapon manager on its first frame, after every component's scene
// start: LoadInventory in the hub and the mission, LoadPlayerStats alone in the tutorial.
// Saving is synchronous and writes each file whole.
//
// Load stage `is_weaponManager_loaded`: 0 when the scene starts, 1 once LoadInventory ran, 2 once
// the hub has shown the loaded profile (the hub sets it).
//
// Bad files: a save file that cannot be read or parsed, or holds a value of the wrong type, is
// logged as an error and moved aside under another name, and the load goes on as if it were
// missing (so a fresh one is written). It is never written over or deleted. Out-of-range values
// (negative money, rounds or EXP, a rank below 1) are logged and brought into range.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/profile/profile_records.h"
#include "game/profile/save_file.h"
#include "kit/item_inventory.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
}
namespace kit {
class PlayerVitals;
}

namespace game {

class Inventory;
class Item;
class WeaponManager;
class WeaponPickup;

class SaveLoadInventory : public engine::Cloneable<SaveLoadInventory>, public kit::ProfileSaver {
 public:
  std::vector<Item*> all_items;            // every item that can be restored, matched by title
  std::vector<WeaponPickup*> all_weapons;  // every weapon pickup, matched by weaponNameToEquip
  Inventory* inventory = nullptr;
  WeaponManager* weaponmanger = nullptr;
  engine::SceneObject* parent_item = nullptr;     // where the item catalogue lives (not read)
  engine::SceneObject* parent_weapons = nullptr;  // where the weapon catalogue lives (not read)
  engine::Color weapon_color1{1, 1, 1, 1};  // colour of the weapon put in slot 1
  engine::Color weapon_color2{1, 1, 1, 1};  // ... slot 2
  int weapon1_Ammo = 0;                     // rounds loaded in the weapon of slot 1
  int weapon2_Ammo = 0;                     // ... slot 2
  // The slot images of the inventory page; their colour is the slot weapon's colour, the one
  // the held weapon is painted with and the one saving stores.
  engine::ui::Image* PrimaryItem1 = nullptr;
  engine::ui::Image* PrimaryItem2 = nullptr;
  int Rank = 1;
  int Current_EXP = 0;
  float Hunger = 0;     // copies of the saved satiety, hydration and health
  float Hydration = 0;
  float Health = 0;
  int MoneyCash = 0;
  int is_weaponManager_loaded = 0;  // load stage: 0, 1, 2
  // The profile is only read here (the tutorial): no save file is ever written, created or moved
  // aside by this component, and a missing or unusable one reads as a new profile.
  bool read_only = false;

  void SavePlayerStats();
  void LoadPlayerStats();
  // Writes all three files, the player file first.
  void SaveInventory();
  void LoadInventory();
  void add_item_inventory(Item& itemg);
  int which_slot_is_free();
  void add_weapon_inventory(WeaponPickup& weapong, int slotnum);
  bool is_weapon_empty();
  bool is_item_empty();

  // The colour of weapon slot 1 or 2: its slot image's, or (with no image) the weapon colour.
  engine::Color slot_color(int slot) const;
  void set_slot_color(int slot, engine::Color c);

  void save_inventory() override { SaveInventory(); }
  void remap_refs(engine::RefRemap& r) override;

 private:
  enum FileIndex { kPlayer, kWeapon, kInventory };
  std::string path(FileIndex f) const;
  // Reads one file; an unusable one is set aside and reads as missing.
  template <class R>
  SaveFileRead<R> read(FileIndex f);
  template <class R>
  void write(FileIndex f, const R& record);
  kit::PlayerVitals* vitals();
  WeaponManager* manager();
  Inventory* items();
  void restore_weapon(const std::string& name, int rounds, engine::Color color, int slot);
  void restore_items(const InventoryData& data);
  // Gives a restored item: the catalogue entry itself in the hub, a copy elsewhere.
  void give_restored(Item& entry, const int* rounds);
  // A copy of a catalogue entry at its place and under its name, woken so its effects attach.
  Item* copy_entry(Item& entry);
  // Gives such a copy (with `rounds` when given); the copy stays hidden, refused or not.
  void give_copy(Item& entry, const int* rounds);

  kit::PlayerVitals* vitals_ = nullptr;
  // Files that were unusable and could not be moved aside: never written this scene.
  std::array<bool, 3> stuck_{};
};

}  // namespace game
