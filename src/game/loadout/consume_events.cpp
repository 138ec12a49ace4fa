#include "game/loadout/consume_events.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/util/log.h"
#include "game/loadout/item.h"
#include "game/presentation/sound_manager.h"
#include "kit/vitals.h"

namespace game {

kit::PlayerVitals* ConsumeEvents::vitals() {
  if (!playerStats)
    if (engine::Engine* e = engine()) playerStats = e->find_component<kit::PlayerVitals>(true);
  if (!playerStats) engine::log::error("A consumable has no player vitals to act on");
  return playerStats;
}

void ConsumeEvents::AddHealth() {
  if (kit::PlayerVitals* p = vitals()) p->add_health(pointsToAdd);
}

void ConsumeEvents::AddSatiety() {
  if (kit::PlayerVitals* p = vitals()) p->add_satiety(pointsToAdd);
}

void ConsumeEvents::AddHydratation() {
  if (kit::PlayerVitals* p = vitals()) p->add_hydratation(pointsToAdd);
}

void ConsumeEvents::wake() {
  attached_to_ = {};  // a copy's fields name its template's listener, which is not ours to remove
  if (engine::Engine* e = engine(); e && !playerStats) playerStats = e->find_component<kit::PlayerVitals>(true);
  // The item is the one on this object, whatever a copied field says.
  item = object().get_component<Item>();
  if (!item) {
    engine::log::warning("The consumable " + object().name + " carries no item to take effect on");
    return;
  }
  void (ConsumeEvents::*effect)() = nullptr;
  switch (m_Event) {
    case ConsumableEvents::addHealth: effect = &ConsumeEvents::AddHealth; break;
    case ConsumableEvents::addSatiety: effect = &ConsumeEvents::AddSatiety; break;
    case ConsumableEvents::addHydratation: effect = &ConsumeEvents::AddHydratation; break;
  }
  if (!effect) return;
  attached_to_ = item;
  listener_ = item->onUseEvent.add_listener([this, effect] {
    (this->*effect)();
    if (engine::Engine* e = engine(); e && useSound)
      if (SoundManager* sounds = sound_manager_of(*e)) sounds->play(useSound);
  });
}

void ConsumeEvents::on_destroy() {
  // Only a lone removal of this component leaves the item behind; the effect must go with it.
  if (Item* i = attached_to_.get()) i->onUseEvent.remove_listener(listener_);
  attached_to_ = {};
}

void ConsumeEvents::remap_refs(engine::RefRemap& r) {
  r(playerStats);
  r(item);
}

}  // namespace game
