// Sound without a device: sources, one-shots, the listener's master volume, placement.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sound_effects.h"
#include "engine/audio/synth.h"
#include "engine/util/log.h"
#include "support/headless_world.h"

namespace {

using namespace engine;

// Plays sounds through a backend that only records them, and checks volume, panning, muffling,
// voice counts and clip contents. A test creates speakers in the engine's scene, starts clips,
// steps frames by hand and then reads the device's list of plays and its live voices. That list
// grows for the length of a test, so sizes and indexes count from the test's first sound while
// back() picks the latest. Waits are clip lengths divided by kDt, so they are counted in frames
// and not in real time.
class AudioTest : public testing_support::EngineTest {
 protected:
  AudioSystem& audio() { return engine_.system<AudioSystem>(); }
  // The audio system must be running on the null backend, since its pointer is dereferenced here.
  NullAudioBackend& device() { return *audio().null_backend(); }
  AudioSource& source(Vec3 pos = {0, 0, 0}) {
    SceneObject& o = scene().create_object("Speaker");
    o.transform().set_position(pos);
    return o.add_component<AudioSource>();
  }
  // The ears keep the placement a new object gets. The placement cases count on that being the
  // origin, with +x to the right.
  AudioListener& listener() { return scene().create_object("Ears").add_component<AudioListener>(); }
};

TEST_F(AudioTest, OneShotsOverlapWhatTheSourceIsPlaying) {
  AudioSource& s = source();
  s.clip = sfx::roar();
  s.play();
  s.play_one_shot(sfx::shot());
  frames(1);
  // The second argument scales this shot alone. It is the third play, after the roar and the first
  // shot, hence index 2 below.
  s.play_one_shot(sfx::shot(), 0.5f);
  EXPECT_TRUE(s.is_playing());
  EXPECT_EQ(s.voice_count(), 3);
  EXPECT_EQ(device().playing_count(), 3);
  ASSERT_EQ(device().plays().size(), 3u);
  EXPECT_EQ(device().plays()[2].clip, "shot");
  EXPECT_FLOAT_EQ(device().plays()[2].params.volume, 0.5f);

  // Each ends when its clip would: the shots are short, the roar goes on.
  frames(static_cast<int>(sfx::shot()->length() / kDt) + 2);
  EXPECT_EQ(s.voice_count(), 1);
  EXPECT_TRUE(s.is_playing());
  // The cast rounds the length in frames down; of the two added frames one covers the lost
  // fraction and the other is margin.
  frames(static_cast<int>(sfx::roar()->length() / kDt) + 2);
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(device().playing_count(), 0);
}

TEST_F(AudioTest, PlayRestartsTheMainVoiceAndLoopsLastUntilStopped) {
  AudioSource& s = source();
  s.clip = sfx::click();
  s.loop = true;
  s.play();
  s.play();
  // Both starts stay in the list of plays, although a second play() replaces the main voice where
  // a one-shot would have added another.
  EXPECT_EQ(device().plays().size(), 2u);
  EXPECT_EQ(device().playing_count(), 1);  // the first was cut off
  frames(60);
  EXPECT_TRUE(s.is_playing());
  s.stop();
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(device().playing_count(), 0);
}

TEST_F(AudioTest, TheListenersMasterVolumeMutesAndHoldsAcrossScenes) {
  // No listener object exists in this test: the volume is held for the engine, which is why it
  // outlasts a scene.
  EXPECT_FLOAT_EQ(AudioListener::volume(engine_), 1);
  AudioListener::set_volume(engine_, 0);
  AudioSource& s = source();
  s.play_one_shot(sfx::pickup());
  // A muted sound is still started and recorded; only audible() tells it apart.
  ASSERT_EQ(device().plays().size(), 1u);
  EXPECT_FALSE(device().plays()[0].audible());
  EXPECT_FLOAT_EQ(device().master_volume(), 0);

  engine_.load_scene(1);
  frames(1);
  EXPECT_FLOAT_EQ(AudioListener::volume(engine_), 0);
  AudioListener::set_volume(engine_, 1);
  // The first source went with the old scene, so a new one is needed.
  source().play_one_shot(sfx::pickup());
  EXPECT_TRUE(device().plays().back().audible());
  // Values above full volume are clamped: 7 reads back as 1.
  AudioListener::set_volume(engine_, 7);
  EXPECT_FLOAT_EQ(AudioListener::volume(engine_), 1);
}

TEST_F(AudioTest, DisablingOrLeavingTheSceneStopsEveryVoice) {
  AudioSource& s = source();
  s.clip = sfx::roar();
  s.play();
  s.play_one_shot(sfx::reload());
  s.set_enabled(false);
  // No frame has run since the call, so disabling itself cuts both the main voice and the
  // one-shot.
  EXPECT_EQ(device().playing_count(), 0);

  log::Capture cap;
  s.play_one_shot(sfx::shot());
  EXPECT_EQ(cap.count(log::Level::warning, "disabled or inactive"), 1u);
  EXPECT_EQ(device().playing_count(), 0);

  AudioSource& t = source();
  // The roar lasts at least a second by the length table below, so one frame after the scene
  // change it can't have ended by itself.
  t.play_one_shot(sfx::roar());
  t.play_one_shot(nullptr);
  EXPECT_EQ(cap.count(log::Level::warning, "no clip"), 1u);
  engine_.load_scene(1);
  frames(1);
  EXPECT_EQ(device().playing_count(), 0);
}

TEST_F(AudioTest, PlacedSoundsFadeWithDistanceAndPanToTheirSide) {
  listener();
  // Bounds instead of exact values leave the fade curve free to change a little. A blend of 1
  // places the sound fully, 0 not at all.
  struct Case {
    Vec3 pos;
    float blend;
    float volume_min, volume_max, pan_min, pan_max;
  };
  // The third and fifth rows share a position and differ only in blend, so the last one shows that
  // blend 0 turns off both fade and pan.
  const Case cases[] = {
      {{0, 0, 0.5f}, 1, 0.99f, 1.01f, -0.01f, 0.01f},  // inside min_distance: full, centred
      {{10, 0, 0}, 1, 0.05f, 0.2f, 0.99f, 1.01f},      // to the right, further off
      {{-10, 0, 0}, 1, 0.05f, 0.2f, -1.01f, -0.99f},   // to the left
      {{0, 0, 60}, 1, -0.01f, 0.01f, -0.01f, 0.01f},    // past max_distance: silent
      {{-10, 0, 0}, 0, 0.99f, 1.01f, -0.01f, 0.01f},   // not placed: everywhere the same
  };
  for (const Case& c : cases) {
    AudioSource& s = source(c.pos);
    // Set before the play, because the values checked are those worked out when the shot starts;
    // no frame runs in this loop.
    s.spatial_blend = c.blend;
    s.play_one_shot(sfx::strike());
    const VoiceParams& p = device().plays().back().params;
    EXPECT_GE(p.volume, c.volume_min) << c.pos.x << "," << c.pos.z;
    EXPECT_LE(p.volume, c.volume_max) << c.pos.x << "," << c.pos.z;
    EXPECT_GE(p.pan, c.pan_min);
    EXPECT_LE(p.pan, c.pan_max);
  }

  // A looping placed sound follows its source.
  AudioSource& s = source({0, 0, 1});
  s.spatial_blend = 1;
  s.clip = sfx::roar();
  s.loop = true;
  s.play();
  const VoiceId v = device().plays().back().voice;
  s.transform().set_position({30, 0, 0});
  frames(1);
  // A voice the device no longer knows gives null, so the test must stop here before the
  // dereferences.
  ASSERT_NE(device().voice_params(v), nullptr);
  EXPECT_LT(device().voice_params(v)->volume, 0.1f);
  EXPECT_GT(device().voice_params(v)->pan, 0.9f);
}

// The farther a placed sound, the duller; near or unplaced it is clear.
TEST_F(AudioTest, FarSoundsAreMuffled) {
  listener();
  float muffle[4];
  const Vec3 at[] = {{0, 0, 0.5f}, {0, 0, 10}, {0, 0, 40}, {0, 0, 40}};
  for (int i = 0; i < 4; ++i) {
    AudioSource& s = source(at[i]);
    // The last two sources stand at the same spot, 40 away; only the fourth is unplaced, so
    // distance must not muffle it.
    s.spatial_blend = i < 3 ? 1.0f : 0.0f;
    s.play_one_shot(sfx::strike());
    muffle[i] = device().plays().back().params.muffle;
  }
  EXPECT_EQ(muffle[0], 0.0f);
  EXPECT_GT(muffle[1], 0.0f);
  EXPECT_GT(muffle[2], muffle[1]);
  EXPECT_EQ(muffle[3], 0.0f);
}

// A copied source (a zombie from its template) keeps its group, so it follows that volume.
TEST_F(AudioTest, ACopiedSourceFollowsItsGroupsVolume) {
  AudioSource& music = source();
  music.group = SoundGroup::music;
  SceneObject& copy = engine_.instantiate(music.object());
  AudioSource& copied = *copy.get_component<AudioSource>();
  EXPECT_EQ(copied.group, SoundGroup::music);
  copied.clip = sfx::roar();
  copied.loop = true;
  copied.play();
  const VoiceId v = device().plays().back().voice;
  audio().set_group_volume(SoundGroup::music, 0.25f);
  ASSERT_NE(device().voice_params(v), nullptr);
  // No frame has run since the volume changed, so it reaches a voice that is already playing at
  // once.
  EXPECT_FLOAT_EQ(device().voice_params(v)->volume, 0.25f);
  audio().set_group_volume(SoundGroup::effects, 0);
  EXPECT_FLOAT_EQ(device().voice_params(v)->volume, 0.25f);
}

TEST(SoundEffectsTest, EveryClipIsAudibleBoundedAndAboutItsLength) {
  struct Case {
    AudioClipRef clip;
    const char* name;
    double min_s, max_s;
  };
  const Case cases[] = {
      {sfx::roar(), "roar", 1.0, 2.0},     {sfx::strike(), "strike", 0.1, 0.5},
      {sfx::shot(), "shot", 0.2, 0.8},     {sfx::reload(), "reload", 0.4, 1.0},
      {sfx::click(), "click", 0.02, 0.15}, {sfx::pickup(), "pickup", 0.15, 0.5},
      {sfx::inventory_open(), "inventory_open", 0.15, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.clip, nullptr);
    EXPECT_EQ(c.clip->name(), c.name);
    EXPECT_EQ(c.clip->sample_rate(), synth::kSampleRate);
    EXPECT_GE(c.clip->length(), c.min_s);
    EXPECT_LE(c.clip->length(), c.max_s);
    EXPECT_GT(c.clip->peak(), 0.5f);
    EXPECT_LE(c.clip->peak(), 1.0f);
    // It ends in silence, so it never clicks when it stops.
    EXPECT_LT(std::abs(c.clip->samples().back()), 0.02f);
  }
  // The references are compared, not the samples: two calls must share one clip.
  EXPECT_EQ(sfx::shot(), sfx::shot());  // made once
}

TEST(SynthTest, TheSameRecipeGivesTheSameSamplesAndSweepsMoveThePitch) {
  // Builds the sound from nothing on each call, so equal results mean the noise repeats too.
  auto make = [] {
    synth::Sound s(0.2f);
    s.add(synth::Noise{0, 0.2f, {}, 0.5f, 8000, 500, 0, 7});
    s.add(synth::Tone{synth::Wave::saw, 200, 100, 0, 0.2f});
    return s.normalize(0.8f).samples();
  };
  EXPECT_EQ(make(), make());

  // A falling sweep crosses zero less often at its end than at its start.
  synth::Sound s(1.0f);
  s.add(synth::Tone{synth::Wave::sine, 800, 100, 0, 1.0f, {0.001f, 1.0f, 1.0f}, 0.8f});
  const auto& v = s.samples();
  auto crossings = [&](std::size_t from, std::size_t to) {
    int n = 0;
    // Counts sign changes between neighbours, starting one past the window's first sample because
    // it looks back by one.
    for (std::size_t i = from + 1; i < to; ++i) n += (v[i - 1] < 0) != (v[i] < 0);
    return n;
  };
  // The pitch falls eightfold over the note, from 800 to 100. Asking for a threefold difference
  // leaves room for its movement within each window.
  EXPECT_GT(crossings(0, 4410), 3 * crossings(v.size() - 4410, v.size()));
  // The clip limits its samples on construction: 2 becomes 1, -5 becomes -1 and a value that is
  // not a number becomes 0.
  EXPECT_EQ(AudioClip("bad", 44100, {2.0f, -5.0f, std::nanf("")}).samples(), (std::vector<float>{1, -1, 0}));
}

}  // namespace
