#include "game/profile/save_load_inventory.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/util/log.h"
#include "game/loadout/inventory.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_colors.h"
#include "game/loadout/weapon_manager.h"
#include "game/loadout/weapon_pickup.h"
#include "kit/vitals.h"
#include "kit/weapon.h"

namespace game {

namespace {

constexpr std::string_view kFileNames[] = {kPlayerFileName, kWeaponFileName, kInventoryFileName};

// A stored value below `floor` cannot come from play; the profile goes on with the floor.
void at_least(int& value, int floor, std::string_view what) {
  if (value >= floor) return;
  engine::log::warning("The saved " + std::string(what) + " " + std::to_string(value) + " is out of range; using " +
                       std::to_string(floor));
  value = floor;
}

engine::Color in_range(engine::Color c, std::string_view what) {
  bool changed = false;
  auto channel = [&](float v) {
    float clamped = std::isnan(v) ? 0.0f : std::fmin(std::fmax(v, 0.0f), 1.0f);
    if (clamped != v) changed = true;
    return clamped;
  };
  engine::Color out{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
  if (changed) engine::log::warning("The saved " + std::string(what) + " is out of range; it is clamped to 0..1");
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Files

std::string SaveLoadInventory::path(FileIndex f) const {
  engine::Engine* e = engine();
  return e ? save_file_path(e->data_folder(), kFileNames[f]) : std::string(kFileNames[f]);
}

template <class R>
SaveFileRead<R> SaveLoadInventory::read(FileIndex f) {
  engine::Engine* e = engine();
  if (!e) return {};
  SaveFileRead<R> r = read_save_file<R>(e->data_folder(), path(f), read_only ? BadFile::keep : BadFile::set_aside);
  if (r.status == SaveFileStatus::stuck) stuck_[f] = true;
  return r;
}

template <class R>
void SaveLoadInventory::write(FileIndex f, const R& record) {
  engine::Engine* e = engine();
  if (!e || read_only) return;
  if (stuck_[f]) {
    // Skipped, not lost silently: the player is told their progress is not kept.
    e->data_folder().report_failure("the unreadable " + std::string(kFileNames[f].substr(1)) +
                                    " cannot be moved out of the way");
    return;
  }
  write_save_file(e->data_folder(), path(f), record);
}

// ---------------------------------------------------------------------------------------------
// Scene links

kit::PlayerVitals* SaveLoadInventory::vitals() {
  if (!vitals_)
    if (engine::Engine* e = engine()) vitals_ = e->find_component<kit::PlayerVitals>(true);
  return vitals_;
}

WeaponManager* SaveLoadInventory::manager() {
  if (!weaponmanger)
    if (engine::Engine* e = engine()) weaponmanger = e->find_component<WeaponManager>(true);
  return weaponmanger;
}

Inventory* SaveLoadInventory::items() {
  if (!inventory)
    if (engine::Engine* e = engine()) inventory = e->find_component<Inventory>(true);
  return inventory;
}

engine::Color SaveLoadInventory::slot_color(int slot) const {
  const engine::ui::Image* image = slot == 1 ? PrimaryItem1 : PrimaryItem2;
  if (image) return image->color;
  return slot == 1 ? weapon_color1 : weapon_color2;
}

void SaveLoadInventory::set_slot_color(int slot, engine::Color c) {
  engine::ui::Image* image = slot == 1 ? PrimaryItem1 : PrimaryItem2;
  if (image) image->color = c;
  else if (slot == 1) weapon_color1 = c;
  else weapon_color2 = c;
}

// ---------------------------------------------------------------------------------------------
// The player record

void SaveLoadInventory::SavePlayerStats() {
  PlayerStatsData d;  // the vitals part is always the defaults
  d.money = MoneyCash;
  d.rank = Rank;
  d.expn = Current_EXP;
  write(kPlayer, d);
}

void SaveLoadInventory::LoadPlayerStats() {
  SaveFileRead<PlayerStatsData> read = this->read<PlayerStatsData>(kPlayer);
  if (!usable(read.status)) {
    // First run (or an unusable file, set aside): a new profile; the vitals stay as the scene has them.
    MoneyCash = 0;
    Rank = 1;
    Current_EXP = 0;
    // The new file records full vitals; the copies say so too, or a first visit's stats page
    // would read 0 for each.
    const PlayerStatsData fresh;
    Health = static_cast<float>(fresh.health);
    Hydration = static_cast<float>(fresh.hydratation);
    Hunger = static_cast<float>(fresh.satiety);
    SavePlayerStats();
    return;
  }
  PlayerStatsData& d = read.record;
  at_least(d.money, 0, "money");
  at_least(d.rank, 1, "rank");
  at_least(d.expn, 0, "EXP");
  if (kit::PlayerVitals* p = vitals()) {
    p->useConsumeSystem = false;
    p->health = 100;
    p->hydratation = 100;
    p->hydratationSubstractionRate = 3;
    p->thirstDamage = 1;
    p->hydratationTimer = 0;
    p->satiety = 100;
    p->satietySubstractionRate = 5;
    p->hungerDamage = 1;
    p->satietyTimer = 0;
    p->money = d.money;
    p->rank = d.rank;
    p->expn = d.expn;
  } else {
    engine::log::warning("The scene has no player vitals to load the profile into");
  }
  Health = static_cast<float>(d.health);
  Hydration = static_cast<float>(d.hydratation);
  Hunger = static_cast<float>(d.satiety);
  Rank = d.rank;
  Current_EXP = d.expn;
  MoneyCash = d.money;
}

// ---------------------------------------------------------------------------------------------
// Saving the loadout and the items

void SaveLoadInventory::SaveInventory() {
  engine::Engine* e = engine();
  if (!e || read_only) return;
  // The three records land together or not at all (and with whatever else this frame saves).
  engine::DataFolder::Transaction together = e->data_folder().transaction();
  SavePlayerStats();

  // Without the weapon manager or the inventory their file is left as it is rather than
  // written empty.
  if (WeaponManager* m = manager()) {
    WeaponManagerData w;
    auto slot = [&](int index, std::string& name, int& ammo, engine::Color& color) {
      const kit::Weapon* weapon =
          index < static_cast<int>(m->slots.size()) ? m->slots[static_cast<std::size_t>(index)].storedWeapon : nullptr;
      if (!weapon) return;  // the record's defaults are the empty slot
      name = weapon->object().name;
      // The slot in hand may have fired since it was taken; its kept count is from then.
      ammo = m->loaded_rounds(index);
      color = slot_color(index);
    };
    slot(1, w.primaryWeaponString, w.primaryWeaponAmmo, w.primaryColor);
    slot(2, w.secondaryWeaponString, w.secondaryWeaponAmmo, w.secondaryColor);
    w.activeSlot = m->switchSlotIndex;
    write(kWeapon, w);
  } else {
    engine::log::error("No weapon manager: the weapon slots are not saved");
  }

  if (Inventory* inv = items()) {
    InventoryData d;
    for (const Item* item : inv->characterItems)
      if (item->type != ItemType::ammo) d.itemNames.push_back(item->title);
    for (const Item* item : inv->characterItems)
      if (item->type == ItemType::ammo) {
        d.ammoNames.push_back(item->title);
        d.ammoCount.push_back(item->ammo);
      }
    write(kInventory, d);
  } else {
    engine::log::error("No inventory: the items are not saved");
  }
}

// ---------------------------------------------------------------------------------------------
// Loading the loadout and the items

void SaveLoadInventory::restore_weapon(const std::string& name, int rounds, engine::Color color, int slot) {
  if (name.empty()) return;
  WeaponPickup* entry = nullptr;
  for (WeaponPickup* p : all_weapons)
    if (p && p->weaponNameToEquip == name) {
      entry = p;
      break;
    }
  engine::Engine* e = engine();
  if (!entry || !e) return;  // a weapon the catalogue does not know stays behind
  at_least(rounds, 0, "rounds of " + name);
  color = in_range(color, "colour of " + name);

  const engine::SceneObject& original = entry->object();
  engine::SceneObject& copy = e->instantiate(original, original.transform().position(), original.transform().rotation());
  copy.name = original.name;
  if (auto* pickup = copy.get_component<WeaponPickup>()) {
    pickup->ammoInWeaponCount = rounds;
    pickup->set_color_full(to_color8(color));
    pickup->add_weapon_to_inventory(slot);
  }
  copy.set_active(false);
  set_slot_color(slot, color);
  if (slot == 1) weapon1_Ammo = rounds;
  else weapon2_Ammo = rounds;
}

Item* SaveLoadInventory::copy_entry(Item& entry) {
  engine::Engine* e = engine();
  if (!e) return nullptr;
  const engine::SceneObject& original = entry.object();
  engine::SceneObject& copy = e->instantiate(original, original.transform().position(), original.transform().rotation());
  copy.name = original.name;
  // Woken now, so the copy's own effects are attached before it goes into the inventory.
  copy.set_active(true);
  return copy.get_component<Item>();
}

void SaveLoadInventory::give_copy(Item& entry, const int* rounds) {
  Item* item = copy_entry(entry);
  if (!item) return;
  if (rounds) item->ammo = *rounds;
  if (Inventory* inv = items()) inv->GiveItem(*item);
  item->object().set_active(false);
}

void SaveLoadInventory::give_restored(Item& entry, const int* rounds) {
  Inventory* inv = items();
  if (!inv) return;
  WeaponManager* m = manager();
  // The hub gives the catalogue entry itself. An entry that is carried already is copied like
  // anywhere else, so two saved items of one title keep their own rounds.
  if (m && m->is_menu && !inv->CheckForItem(entry)) {
    if (rounds) entry.ammo = *rounds;
    inv->GiveItem(entry);
    return;
  }
  give_copy(entry, rounds);
}

void SaveLoadInventory::restore_items(const InventoryData& data) {
  auto entry_titled = [&](const std::string& title) -> Item* {
    for (Item* i : all_items)
      if (i && i->title == title) return i;
    return nullptr;
  };
  // Once the inventory is full every further item would be refused: none is looked up or
  // copied, so a file of a million names costs no more than one that fills the grid.
  Inventory* inv = items();
  std::size_t skipped = 0;
  bool full = false;
  auto room = [&] {
    if (!full && inv && inv->CheckFreeSpace()) return true;
    full = true;
    ++skipped;
    return false;
  };
  for (const std::string& name : data.itemNames)
    if (room())
      if (Item* entry = entry_titled(name)) give_restored(*entry, nullptr);

  if (data.ammoCount.size() != data.ammoNames.size())
    engine::log::warning("The saved inventory has " + std::to_string(data.ammoNames.size()) + " ammunition names but " +
                         std::to_string(data.ammoCount.size()) + " counts; names without a count are skipped");
  for (std::size_t i = 0; i < data.ammoNames.size() && i < data.ammoCount.size(); ++i) {
    if (!room()) continue;
    Item* entry = entry_titled(data.ammoNames[i]);
    if (!entry) continue;
    int rounds = data.ammoCount[i];
    at_least(rounds, 0, "rounds of " + data.ammoNames[i]);
    give_restored(*entry, &rounds);
  }
  if (skipped > 0)
    engine::log::warning("The inventory is full: " + std::to_string(skipped) + " more saved items are not restored");
}

void SaveLoadInventory::LoadInventory() {
  if (is_weaponManager_loaded == 0) is_weaponManager_loaded = 1;
  LoadPlayerStats();

  SaveFileRead<WeaponManagerData> weapons = read<WeaponManagerData>(kWeapon);
  if (usable(weapons.status)) {
    const WeaponManagerData& w = weapons.record;
    restore_weapon(w.primaryWeaponString, w.primaryWeaponAmmo, w.primaryColor, 1);
    restore_weapon(w.secondaryWeaponString, w.secondaryWeaponAmmo, w.secondaryColor, 2);
    if (WeaponManager* m = manager(); m && m->currentWeaponIndex == 3) {
      m->currentWeaponIndex = 0;
      m->SlotChange();
    }
  }

  SaveFileRead<InventoryData> saved_items = read<InventoryData>(kInventory);
  if (usable(saved_items.status)) restore_items(saved_items.record);

  engine::Engine* e = engine();
  if (!e) return;
  const engine::DataFolder& folder = e->data_folder();
  if (!folder.exists(path(kInventory)) || !folder.exists(path(kWeapon))) SaveInventory();
}

// ---------------------------------------------------------------------------------------------
// Helpers for the store and the pickups

void SaveLoadInventory::add_item_inventory(Item& itemg) {
  Inventory* inv = items();
  if (!inv) return;
  // The same catalogue entry bought twice: the second is a copy, with rounds of its own.
  if (inv->CheckForItem(itemg)) give_copy(itemg, nullptr);
  else inv->GiveItem(itemg);
}

int SaveLoadInventory::which_slot_is_free() {
  WeaponManager* m = manager();
  return m ? m->which_slot_int() : 3;  // no manager: no free slot
}

void SaveLoadInventory::add_weapon_inventory(WeaponPickup& weapong, int slotnum) { weapong.add_weapon_to_inventory(slotnum); }

bool SaveLoadInventory::is_weapon_empty() {
  WeaponManager* m = manager();
  return m && m->checkweaponsfree();
}

bool SaveLoadInventory::is_item_empty() {
  Inventory* inv = items();
  return inv && inv->CheckFreeSpace();
}

void SaveLoadInventory::remap_refs(engine::RefRemap& r) {
  r(all_items);
  r(all_weapons);
  r(inventory);
  r(weaponmanger);
  r(parent_item);
  r(parent_weapons);
  r(PrimaryItem1);
  r(PrimaryItem2);
  r(vitals_);
}

}  // namespace game
