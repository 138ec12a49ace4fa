#pragma once
// The use ray: every frame it looks straight ahead from its object (the player's camera) for an
// item or a weapon pickup within reach. One in sight shows the use cursor with its name; the Use
// key (desktop) or the use button (phone) takes it: an item into the inventory, a weapon into
// the first free weapon slot, painted in its colour and taken in hand.
//
// A refused item (a full inventory) stays in the world, and the optional items-full notice
// tells the player; a weapon with both slots taken stays too, with the slots-full notice.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {
class Animator;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace kit {
class InputBindings;
}

namespace game {

class Inventory;
class Item;
class SaveLoadInventory;
class SoundManager;
class WeaponPickup;

class UseObjects : public engine::Cloneable<UseObjects> {
 public:
  float distance = 1.5f;  // [Units: m] reach of the look ray
  engine::Weak<engine::SceneObject> use;       // the item or pickup under the crosshair
  engine::SceneObject* useCursor = nullptr;    // the object named "UseCursor", found at start
  engine::ui::Text* useText = nullptr;        // the text inside it
  kit::InputBindings* input = nullptr;        // the scene's key bindings (the game's InputManager)
  Inventory* inventory = nullptr;
  engine::ui::Button* useButton = nullptr;    // the object named "UseButton" (phones only)
  SaveLoadInventory* sli = nullptr;
  engine::Animator* wepfulload = nullptr;     // both weapon slots taken
  engine::Animator* itemfulload = nullptr;    // no room in the inventory; may be absent
  SoundManager* sounds = nullptr;             // pickups and refusals are heard; looked up

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  bool mobile() const;
  bool use_key_down() const;
  void hide_prompt();
  void bind_button(engine::Weak<Item> item, engine::Weak<WeaponPickup> pickup);
  void take_bound();
  void take_item(engine::Weak<Item> item);
  void take_weapon(engine::Weak<WeaponPickup> pickup);

  // What the use button takes (phones): the thing seen when it was last bound.
  engine::Weak<Item> bound_item_;
  engine::Weak<WeaponPickup> bound_pickup_;
  std::function<void()> use_action_;
};

}  // namespace game
