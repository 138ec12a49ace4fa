/*
 * Each named event hands its own clip to play, which finds the audio source on the same object and
 * starts the clip as a one-shot.
 */
#include "game/presentation/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace game {

void SoundManager::start() { source = object().get_component<engine::AudioSource>(); }

void SoundManager::play(const engine::AudioClipRef& clip) {
  // Looked up again here because a sound may be asked for before start has run.
  if (!source) source = object().get_component<engine::AudioSource>();
  // Without a source or a clip the call is silent.
  if (source && clip) source->play_one_shot(clip);
}

void SoundManager::Pickup() { play(pickupSound); }
void SoundManager::InventoryOpen() { play(inventoryOpenSound); }
void SoundManager::Click() { play(clickSound); }
void SoundManager::Refused() { play(refusedSound); }

void SoundManager::remap_refs(engine::RefRemap& r) { r(source); }

SoundManager* sound_manager_of(engine::Engine& e) { return e.find_component<SoundManager>(); }

void play_click_in(engine::Engine& e) {
  if (SoundManager* s = sound_manager_of(e)) s->Click();
}

}  // namespace game
