#pragma once
// One weapon slot view of the inventory page: the icon, name and loaded rounds of the weapon in
// weapon-manager slot `slotIndex`, refreshed every frame, and its drop (and, in the hub, sell)
// button, offered only while the slot holds a weapon.
#include "engine/core/component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class WeaponManager;

class WeaponSlotInventory : public engine::Cloneable<WeaponSlotInventory> {
 public:
  engine::ui::Text* weaponName = nullptr;
  engine::ui::Text* ammoCount = nullptr;
  int slotIndex = 1;                            // the weapon manager slot shown
  engine::ui::Button* dropButton = nullptr;
  engine::ui::Button* sellButton = nullptr;     // may be absent (the mission has none)
  engine::ui::Image* image = nullptr;           // the view's own image
  WeaponManager* weaponManager = nullptr;       // looked up

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace game
