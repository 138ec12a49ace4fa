// The synthesised clips: every one sounds, none clips on its own, the kinds are told apart, and
// the music loops run into their starts without a jump.
#include "engine/audio/sound_effects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/util/log.h"

namespace {

using namespace engine;

float rms(const AudioClip& c) {
  double sum = 0;
  for (float s : c.samples()) sum += s * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(c.samples().size(), 1))));
}

std::vector<AudioClipRef> every_effect() {
  std::vector<AudioClipRef> all = {sfx::roar(), sfx::strike(), sfx::shot(), sfx::reload(), sfx::click(), sfx::pickup(),
                                   sfx::inventory_open(), sfx::dry_fire(), sfx::blade_hit(), sfx::blunt_hit(),
                                   sfx::eat(), sfx::drink(), sfx::heal(), sfx::heartbeat()};
  for (auto g : {sfx::Gun::pistol, sfx::Gun::rifle, sfx::Gun::battle_rifle, sfx::Gun::sniper}) all.push_back(sfx::shot(g));
  for (auto g : {sfx::Ground::asphalt, sfx::Ground::pavement, sfx::Ground::dirt, sfx::Ground::wood, sfx::Ground::metal})
    for (int v = 0; v < sfx::kStepVariants; ++v) all.push_back(sfx::footstep(g, v));
  for (auto v : {sfx::Voice::walker, sfx::Voice::crawler, sfx::Voice::dealer, sfx::Voice::dog, sfx::Voice::soldier,
                 sfx::Voice::runner}) {
    for (int i = 0; i < sfx::kGroanVariants; ++i) all.push_back(sfx::groan(v, i));
    all.push_back(sfx::roar(v));
    all.push_back(sfx::death(v));
  }
  return all;
}

TEST(SoundEffectsTest, EveryClipSoundsAndStaysUnderFullScale) {
  for (const AudioClipRef& c : every_effect()) {
    SCOPED_TRACE(c->name());
    EXPECT_GT(c->length(), 0.05);
    EXPECT_LT(c->length(), 2.0);
    EXPECT_GT(c->peak(), 0.3f);
    EXPECT_LE(c->peak(), 0.951f);
    EXPECT_GT(rms(*c), 0.01f);
    for (float s : c->samples()) ASSERT_TRUE(std::isfinite(s));
    // A clip ends in silence, so cutting it at its end does not click.
    EXPECT_LT(std::abs(c->samples().back()), 0.01f);
  }
}

TEST(SoundEffectsTest, KindsHaveVoicesOfTheirOwnAndCallsAreShared) {
  std::set<const AudioClip*> distinct;
  for (const AudioClipRef& c : every_effect()) distinct.insert(c.get());
  EXPECT_EQ(distinct.size(), every_effect().size());
  EXPECT_EQ(sfx::groan(sfx::Voice::dog, 0), sfx::groan(sfx::Voice::dog, 0));
  EXPECT_EQ(sfx::footstep(sfx::Ground::wood, 1), sfx::footstep(sfx::Ground::wood, 1 + sfx::kStepVariants));
  EXPECT_EQ(sfx::footstep(sfx::Ground::wood, -1), sfx::footstep(sfx::Ground::wood, sfx::kStepVariants - 1));
  EXPECT_EQ(sfx::footstep(sfx::Ground::metal, 0)->name(), "footstep_metal");
  EXPECT_EQ(sfx::groan(sfx::Voice::runner, 1)->name(), "groan_runner");
  // The heavier the gun, the longer its report rolls on.
  EXPECT_LT(sfx::shot(sfx::Gun::pistol)->length(), sfx::shot(sfx::Gun::rifle)->length());
  EXPECT_LT(sfx::shot(sfx::Gun::battle_rifle)->length(), sfx::shot(sfx::Gun::sniper)->length());
}

TEST(SoundEffectsTest, MusicLoopsRunIntoTheirStartWithoutAJump) {
  for (const AudioClipRef& c : {sfx::music_calm(), sfx::music_tense()}) {
    SCOPED_TRACE(c->name());
    const std::vector<float>& s = c->samples();
    EXPECT_GT(c->length(), 10.0);
    EXPECT_LE(c->peak(), 0.51f);  // music sits under the effects
    EXPECT_GT(rms(*c), 0.03f);
    // The step from the last sample to the first is no bigger than the music's own steps.
    float largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largest);
    EXPECT_LT(std::abs(s.front() - s.back()), 0.02f);
  }
}

TEST(SynthTest, AFoldedLoopCarriesItsTailRoundToTheStart) {
  synth::Sound s(2, 1000);
  // A note that starts near the end of a one-second loop rings on past it.
  s.add(synth::Tone{synth::Wave::sine, 50, 50, 0.9f, 0.4f, synth::Envelope{0.01f, 0.3f, 0.1f}, 0.5f});
  const std::vector<float> whole = s.samples();
  s.fold_loop(1);
  ASSERT_EQ(s.samples().size(), 1000u);
  EXPECT_FLOAT_EQ(s.samples()[100], whole[100] + whole[1100]);
  EXPECT_NE(s.samples()[100], 0.0f);  // what rang past the end is heard at the start
  // Folding to nothing or past the end leaves the sound as it is.
  synth::Sound t(1, 1000);
  t.fold_loop(0).fold_loop(5);
  EXPECT_EQ(t.samples().size(), 1000u);
}

}  // namespace

namespace {

using namespace engine;

// A clip made on first need: nothing is made until asked, the maker runs once however many
// threads ask together, and a maker that fails leaves a silent clip with a log line.
TEST(LazyClipTest, MadeOnceOnFirstNeedAndSilentWhenItsMakerFails) {
  std::atomic<int> made{0};
  const auto clip = std::make_shared<const AudioClip>("tone", [&made] {
    ++made;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // so the askers overlap
    return std::make_shared<const AudioClip>("inner", 22050, std::vector<float>{0.5f, -2.0f, 0.25f});
  });
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_FALSE(clip->is_made());
  EXPECT_EQ(made.load(), 0);
  std::vector<std::thread> askers;
  std::atomic<int> right{0};
  for (int i = 0; i < 4; ++i)
    askers.emplace_back([&] {
      if (clip->samples() == std::vector<float>{0.5f, -1.0f, 0.25f}) ++right;
    });
  for (auto& t : askers) t.join();
  EXPECT_EQ(made.load(), 1);
  EXPECT_EQ(right.load(), 4);
  EXPECT_TRUE(clip->is_made());
  EXPECT_EQ(clip->sample_rate(), 22050);

  log::Capture capture;
  const auto failed = std::make_shared<const AudioClip>("broken", [] { return AudioClipRef{}; });
  EXPECT_TRUE(failed->samples().empty());
  EXPECT_EQ(failed->length(), 0.0);
  EXPECT_TRUE(capture.contains("broken")) << "no log line for a clip that could not be made";
}

// The background maker makes every clip the game has.
TEST(LazyClipTest, TheBackgroundMakerMakesEveryClip) {
  const std::vector<AudioClipRef> all = sfx::all_clips();
  std::set<const AudioClip*> listed;
  for (const auto& c : all) listed.insert(c.get());
  for (const auto& c : every_effect()) EXPECT_TRUE(listed.count(c.get())) << c->name() << " is not made ahead";
  EXPECT_TRUE(listed.count(sfx::music_calm().get()));
  EXPECT_TRUE(listed.count(sfx::music_tense().get()));

  sfx::make_all_in_background();
  sfx::make_all_in_background();  // once a process
  for (const auto& c : all)
    for (int i = 0; i < 6000 && !c->is_made(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (const auto& c : all) EXPECT_TRUE(c->is_made()) << c->name();
}

}  // namespace
