#pragma once
// Interface sounds, bound to interface events in the scenes: each plays its clip once on the
// audio source beside it, on top of whatever that source is already playing. Besides the click,
// the pickup and the bag opening, a refusal (no money, no room) has a sound of its own.
//
// play_click_in(engine) is what a scene's buttons call: the click of the scene's sound manager,
// or nothing in a scene without one.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {
class AudioSource;
class Engine;
}  // namespace engine

namespace game {

class SoundManager : public engine::Cloneable<SoundManager> {
 public:
  engine::AudioClipRef pickupSound;
  engine::AudioClipRef inventoryOpenSound;
  engine::AudioClipRef clickSound;
  engine::AudioClipRef refusedSound;
  engine::AudioSource* source = nullptr;  // the one on this object, found at start

  void Pickup();
  void InventoryOpen();
  void Click();
  void Refused();
  // Any other interface sound (an item used), the same way.
  void play(const engine::AudioClipRef& clip);

  void start() override;
  void remap_refs(engine::RefRemap& r) override;
};

// The scene's sound manager, or null.
SoundManager* sound_manager_of(engine::Engine& e);
void play_click_in(engine::Engine& e);

}  // namespace game
