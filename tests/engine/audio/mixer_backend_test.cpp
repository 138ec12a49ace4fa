// The SDL device backend (the engine's mixer feeding SDL) on SDL's silent "dummy" device, so
// it needs no sound card.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/sound_effects.h"
#include "engine/platform/mixer_audio_backend.h"

namespace {

using namespace engine;

TEST(MixerBackendTest, VoicesOverlapAndStopOneByOne) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto device = platform::open_mixer_audio(error);
  if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
  if (!device) GTEST_SKIP() << "no dummy audio device: " << error;

  VoiceParams loud;
  VoiceParams looped;
  looped.loop = true;
  looped.pan = -0.5f;
  const VoiceId a = device->play(sfx::roar(), loud);
  const VoiceId b = device->play(sfx::roar(), looped);
  VoiceParams fast;
  fast.pitch = 2;
  const VoiceId c = device->play(sfx::shot(), fast);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_NE(c, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(device->is_playing(a));
  EXPECT_TRUE(device->is_playing(b));
  device->stop(a);
  EXPECT_FALSE(device->is_playing(a));
  EXPECT_TRUE(device->is_playing(b));
  // A voice id of a finished voice stays dead even when its channel is reused.
  const VoiceId d = device->play(sfx::click(), loud);
  EXPECT_TRUE(device->is_playing(d));
  EXPECT_FALSE(device->is_playing(a));
  device->set_master_volume(0);
  device->update(b, loud);
  EXPECT_EQ(device->play(nullptr, loud), 0u);
}

}  // namespace
