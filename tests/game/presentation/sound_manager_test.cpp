/*
 * Plays three sounds through one component and reads the record kept by the silent audio backend
 * to show that they overlap.
 */
#include "game/presentation/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sound_effects.h"
#include "support/headless_world.h"

namespace {

using SoundManagerTest = testing_support::EngineTest;

TEST_F(SoundManagerTest, QuickClicksOverlap) {
  auto& obj = scene().create_object("Sounds");
  obj.add_component<engine::AudioSource>();
  auto& sounds = obj.add_component<game::SoundManager>();
  sounds.clickSound = engine::sfx::click();
  sounds.pickupSound = engine::sfx::pickup();
  frames(1);
  sounds.Click();
  sounds.Click();
  sounds.Pickup();
  auto* backend = engine_.system<engine::AudioSystem>().null_backend();
  ASSERT_NE(backend, nullptr);
  ASSERT_EQ(backend->plays().size(), 3u);
  // A sound that was cut short would still be in the list of plays, so the count of those still
  // playing is what proves the overlap.
  EXPECT_EQ(backend->playing_count(), 3) << "the second click does not cut the first";
  EXPECT_EQ(backend->plays()[2].clip, sounds.pickupSound->name());
}

}  // namespace
