#pragma once
// Interface sounds, bound to interface events in the scenes: each plays its clip once on the
// audio source beside it, on top of whatever that source is already playing.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundManager : public engine::Cloneable<SoundManager> {
 public:
  engine::AudioClipRef pickupSound;
  engine::AudioClipRef inventoryOpenSound;
  engine::AudioClipRef clickSound;
  engine::AudioSource* source = nullptr;  // the one on this object, found at start

  void Pickup();
  void InventoryOpen();
  void Click();

  void start() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void play(const engine::AudioClipRef& clip);
};

}  // namespace game
