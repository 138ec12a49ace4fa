#pragma once
// Sits on the grenade item: using the item from the inventory puts the grenade in the player's
// hand (the weapon manager's ShowGrenade). The item itself stays carried until the grenade is
// thrown. Attached at run time like a consumable's effect, so a copy of the item attaches its own.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/loadout/game_event.h"

namespace game {

class Item;
class WeaponManager;

class GrenadeHandOver : public engine::Cloneable<GrenadeHandOver> {
 public:
  WeaponManager* weaponManager = nullptr;  // the scene's, looked up on use when not set

  void wake() override;
  void on_destroy() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void hand_over();
  engine::Weak<Item> attached_to_;
  GameEvent::ListenerId listener_ = 0;
};

}  // namespace game
