#pragma once
// The effect of a consumable: each use of the item on the same object adds `pointsToAdd` to one
// of the player's vitals. Whether the item may be used at all (not on a full vital), its removal
// and the notice belong to Inventory::UseItem; this only adds the points.
//
// The effect is attached to the item's use event once, when the object first wakes, and stays
// attached while the item is hidden in the inventory; it is detached when this component goes.
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/loadout/game_event.h"

namespace kit {
class PlayerVitals;
}

namespace game {

class Item;

class ConsumeEvents : public engine::Cloneable<ConsumeEvents> {
 public:
  // Stored as these integers; any other value gives the item no effect.
  enum class ConsumableEvents : std::int32_t { addHealth = 0, addSatiety = 1, addHydratation = 2 };

  ConsumableEvents m_Event = ConsumableEvents::addHealth;
  int pointsToAdd = 0;                       // whole points per use
  kit::PlayerVitals* playerStats = nullptr;  // the scene's, looked up when not set
  Item* item = nullptr;                      // the item on the same object, looked up
  engine::AudioClipRef useSound;             // heard on each use, through the scene's sound manager

  void AddHealth();
  void AddSatiety();
  void AddHydratation();

  void wake() override;
  void on_destroy() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  kit::PlayerVitals* vitals();

  engine::Weak<Item> attached_to_;
  GameEvent::ListenerId listener_ = 0;
};

}  // namespace game
