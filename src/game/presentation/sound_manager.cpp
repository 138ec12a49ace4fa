#include "game/presentation/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"

namespace game {

void SoundManager::start() { source = object().get_component<engine::AudioSource>(); }

void SoundManager::play(const engine::AudioClipRef& clip) {
  if (!source) source = object().get_component<engine::AudioSource>();
  if (source) source->play_one_shot(clip);
}

void SoundManager::Pickup() { play(pickupSound); }
void SoundManager::InventoryOpen() { play(inventoryOpenSound); }
void SoundManager::Click() { play(clickSound); }

void SoundManager::remap_refs(engine::RefRemap& r) { r(source); }

}  // namespace game
