#pragma once
// One thing the player can carry besides the weapon slots: ammunition, food, drink, medical
// supplies, a grenade. The component lives on an object that lies in the world, is hidden while
// it sits in the inventory, and is shown again in front of the player when dropped.
//
// Items are matched by object (the very component) or by exact, case-sensitive title; the title
// is also the key of the inventory save file, so a saved title needs an entry of that title in
// the catalogue.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/texture.h"
#include "game/loadout/game_event.h"
#include "kit/inventory_item.h"

namespace game {

// Stored as these integers.
enum class ItemType : std::int32_t {
  none = 0,
  weapon = 1,
  ammo = 2,        // `ammo` holds the rounds
  consumable = 3,  // food, drink, medical supply or grenade: the only kind used from the inventory
};

// Ids that carry a use rule (see Inventory::UseItem).
inline constexpr int kDrinkId = 0;
inline constexpr int kMedicalKitId = 50;
inline constexpr int kFoodId = 51;
inline constexpr int kGrenadeId = 105;
inline constexpr int kBandageId = 200;
inline constexpr std::string_view kGrenadeTitle = "Grenade";

class Item : public engine::Cloneable<Item>, public kit::InventoryItem {
 public:
  int id = 0;  // kind number: the use rule, and for ammunition the weapons it feeds
  std::string title;
  std::string description;
  ItemType type = ItemType::none;
  engine::ui::SpriteRef icon;  // shown in the inventory grid; may be null
  int ammo = 0;  // rounds of an ammunition item [Limit: >= 0]
  GameEvent onUseEvent;     // raised when the item is used (consumable effects, the grenade)
  GameEvent onPickupEvent;  // raised when the item enters the inventory

  Item() = default;
  Item(int item_id, std::string item_title, std::string item_description, ItemType item_type)
      : id(item_id), title(std::move(item_title)), description(std::move(item_description)), type(item_type) {}
  // An item of the same kind as `other`: its id, title, description, icon and type, but neither
  // its rounds nor its events. (Copying the component, as object copies do, keeps everything.)
  static Item same_kind_as(const Item& other) {
    Item i(other.id, other.title, other.description, other.type);
    i.icon = other.icon;
    return i;
  }

  // The kit's view of the item.
  int item_id() const override { return id; }
  std::string_view item_title() const override { return title; }
  std::string_view item_description() const override { return description; }
  kit::ItemKind item_kind() const override { return static_cast<kit::ItemKind>(type); }
  int item_ammo() const override { return ammo; }
  void set_item_ammo(int rounds) override { ammo = rounds; }
  engine::ui::SpriteRef item_icon() const override { return icon; }
  engine::SceneObject& item_object() override { return object(); }
};

}  // namespace game
