#pragma once
// One carried thing as the kit sees it. The game's item component implements this, so the
// kit's inventory grid, interaction panel and weapons can show, use and spend items without
// knowing the game's item record.
#include <string_view>

#include "engine/ui/texture.h"

namespace engine {
class SceneObject;
}

namespace kit {

// The kinds of item, stored as these integers.
enum class ItemKind : int { none = 0, weapon = 1, ammo = 2, consumable = 3 };

class InventoryItem {
 public:
  virtual ~InventoryItem() = default;
  virtual int item_id() const = 0;  // ammunition feeds the weapons whose ammo item id equals it
  virtual std::string_view item_title() const = 0;
  virtual std::string_view item_description() const = 0;
  virtual ItemKind item_kind() const = 0;
  virtual int item_ammo() const = 0;  // rounds held by an ammunition item
  virtual void set_item_ammo(int rounds) = 0;
  virtual engine::ui::SpriteRef item_icon() const = 0;  // shown in the grid; may be null
  virtual engine::SceneObject& item_object() = 0;
};

}  // namespace kit
