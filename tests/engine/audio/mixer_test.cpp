// The engine's own mixer, rendered into buffers: levels, panning, the limiter, loops, stops.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

#include "engine/audio/sound_effects.h"
#include "engine/audio/wav_file.h"

namespace {

using namespace engine;

constexpr int kRate = 44100;

AudioClipRef tone(float hz, float seconds, float amplitude = 1, bool square = false) {
  std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float x = std::sin(6.2831853f * hz * static_cast<float>(i) / kRate);
    s[i] = amplitude * (square ? (x >= 0 ? 1.0f : -1.0f) : x);
  }
  return std::make_shared<AudioClip>("tone", kRate, std::move(s));
}

std::vector<float> render(Mixer& m, double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate) * 2);
  m.render(out.data(), out.size() / 2);
  return out;
}

float peak(const std::vector<float>& v, int channel = -1) {
  float p = 0;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (channel < 0 || static_cast<int>(i % 2) == channel) p = std::max(p, std::abs(v[i]));
  return p;
}

float rms(const std::vector<float>& v, int channel) {
  double sum = 0;
  for (std::size_t i = static_cast<std::size_t>(channel); i < v.size(); i += 2) sum += v[i] * v[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(v.size() / 2)));
}

// The largest step between neighbouring samples of one channel in [from, to) frames.
float largest_step(const std::vector<float>& v, std::size_t from, std::size_t to, int channel = 0) {
  float m = 0;
  for (std::size_t f = from + 1; f < to; ++f) m = std::max(m, std::abs(v[2 * f + channel] - v[2 * (f - 1) + channel]));
  return m;
}

TEST(MixerTest, AVoicePlaysItsClipOnceAtItsLevelThenIsGone) {
  Mixer m(kRate);
  VoiceParams p;
  p.volume = 0.5f;
  const VoiceId v = m.play(tone(440, 0.1f), p);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(m.is_playing(v));
  const auto out = render(m, 0.2);
  // Centred: each side at cos 45° of the volume, under the bus gain; nothing limited.
  EXPECT_NEAR(peak(out), 0.5f * 0.7071f * Mixer::kBusGain, 0.01f);
  EXPECT_FALSE(m.is_playing(v));
  EXPECT_EQ(m.voice_count(), 0);
  EXPECT_EQ(peak(std::vector<float>(out.begin() + 2 * (kRate / 10 + 200), out.end())), 0.0f);  // silent after
  EXPECT_EQ(m.clamped_samples(), 0);
}

TEST(MixerTest, PanPutsTheSoundOnItsSideAndGlidesWhenMoved) {
  Mixer m(kRate);
  VoiceParams left;
  left.pan = -1;
  left.loop = true;
  const VoiceId v = m.play(tone(300, 0.5f, 0.5f), left);
  auto out = render(m, 0.05);
  EXPECT_GT(rms(out, 0), 0.1f);
  EXPECT_LT(rms(out, 1), 1e-4f);

  // Moved across at once: the gain glides, so no sample jumps further than the tone itself does.
  VoiceParams right = left;
  right.pan = 1;
  m.update(v, right);
  out = render(m, 0.1);
  const float tone_step = 0.5f * Mixer::kBusGain * 6.2832f * 300 / kRate;
  EXPECT_LT(largest_step(out, 0, out.size() / 2, 0), tone_step * 1.5f);
  EXPECT_LT(largest_step(out, 0, out.size() / 2, 1), tone_step * 1.5f);
  const std::vector<float> tail(out.begin() + static_cast<long>(out.size() / 2), out.end());
  EXPECT_LT(rms(tail, 0), 1e-3f);
  EXPECT_GT(rms(tail, 1), 0.1f);
}

TEST(MixerTest, TheLimiterKeepsACrowdUnderTheCeilingAndLeavesOneVoiceAlone) {
  Mixer m(kRate);
  // Forty full-scale square waves in phase: unlimited, the sum would be 40 × 0.57.
  VoiceParams p;
  for (int i = 0; i < 40; ++i) ASSERT_NE(m.play(tone(110, 1, 1, true), p), 0u);
  const auto loud = render(m, 1.0);
  EXPECT_LT(peak(loud), Mixer::kCeiling);
  EXPECT_GT(peak(loud), Mixer::kCeiling * 0.9f);  // limited, not muted
  EXPECT_EQ(m.clamped_samples(), 0);              // the look-ahead caught every peak

  // After the release a single quiet voice comes through at its own level.
  render(m, 0.5);
  p.volume = 0.3f;
  m.play(tone(440, 0.5f), p);
  const auto quiet = render(m, 0.4);
  EXPECT_NEAR(peak(quiet), 0.3f * 0.7071f * Mixer::kBusGain, 0.01f);
}

TEST(MixerTest, ALoopRunsOnWithoutAJumpAtItsSeam) {
  Mixer m(kRate);
  VoiceParams p;
  p.loop = true;
  // 0.1 s of a 100 Hz sine is ten whole periods: the end meets the start.
  const AudioClipRef clip = tone(100, 0.1f);
  m.play(clip, p);
  const auto out = render(m, 0.35);
  const std::size_t seam = clip->samples().size();
  EXPECT_GT(rms(out, 0), 0.3f);
  EXPECT_LT(largest_step(out, seam - 4, seam + 4), largest_step(out, 100, seam - 100) * 1.1f);
  EXPECT_EQ(m.voice_count(), 1);
}

TEST(MixerTest, AStoppedVoiceFadesInsteadOfClicking) {
  Mixer m(kRate);
  VoiceParams p;
  const VoiceId v = m.play(tone(50, 1, 1, true), p);  // a square wave: flat tops, a hard edge if cut
  render(m, 0.005);
  m.stop(v);
  EXPECT_FALSE(m.is_playing(v));
  const auto out = render(m, 0.05);
  EXPECT_LT(largest_step(out, 0, out.size() / 2), 0.02f);
  EXPECT_EQ(peak(std::vector<float>(out.begin() + 2 * kRate / 100, out.end())), 0.0f);
}

TEST(MixerTest, AFullMixerGivesUpItsQuietestVoiceForALouderOne) {
  Mixer m(kRate, 2);
  VoiceParams quiet, mid, loud;
  quiet.volume = 0.1f;
  mid.volume = 0.5f;
  loud.volume = 0.9f;
  const VoiceId a = m.play(tone(200, 1), quiet);
  const VoiceId b = m.play(tone(200, 1), mid);
  EXPECT_EQ(m.play(tone(200, 1), quiet), 0u);  // no quieter voice to give up
  const VoiceId c = m.play(tone(200, 1), loud);
  ASSERT_NE(c, 0u);
  EXPECT_FALSE(m.is_playing(a));
  EXPECT_TRUE(m.is_playing(b));
  EXPECT_TRUE(m.is_playing(c));
  EXPECT_EQ(m.voice_count(), 2);
}

TEST(MixerTest, AdvanceRecordsTheTimeThatWentByFrameForFrame) {
  Mixer m(kRate);
  m.set_recording(true);
  m.play(sfx::shot(), VoiceParams{});
  for (int i = 0; i < 30; ++i) m.advance(1.0 / 60);  // a fraction of a frame carried each time
  EXPECT_NEAR(static_cast<double>(m.recording().size()) / 2, kRate / 2.0, 1);
  EXPECT_GT(peak(m.recording()), 0.2f);
  m.clear_recording();
  m.set_recording(false);
  m.advance(0.5);
  EXPECT_TRUE(m.recording().empty());
  EXPECT_EQ(m.voice_count(), 0);  // the time still went by: the shot is over
}

TEST(MixerTest, AMuffledVoiceLosesItsHighEndNotItsBody) {
  // Noise: every frequency at once.
  std::vector<float> noise(kRate / 2);
  std::uint32_t x = 12345;
  for (float& n : noise) {
    x = x * 1664525u + 1013904223u;
    n = static_cast<float>(x >> 8) / 8388608.0f - 1;
  }
  const auto clip = std::make_shared<AudioClip>("noise", kRate, noise);
  auto roughness = [](const std::vector<float>& v) {  // rms of the step between samples
    double sum = 0;
    for (std::size_t f = 1; f < v.size() / 2; ++f) sum += std::pow(v[2 * f] - v[2 * (f - 1)], 2);
    return std::sqrt(sum / static_cast<double>(v.size() / 2));
  };
  Mixer clear(kRate), far(kRate);
  VoiceParams p;
  clear.play(clip, p);
  p.muffle = 1;
  far.play(clip, p);
  const auto a = render(clear, 0.4), b = render(far, 0.4);
  EXPECT_LT(roughness(b), 0.3 * roughness(a));  // the highs are gone
  EXPECT_GT(rms(b, 0), 0.1f * rms(a, 0));        // the lows still sound
}

TEST(MixerTest, BadParametersAreSilentOrIgnoredNotNoise) {
  Mixer m(kRate);
  EXPECT_EQ(m.play(nullptr, VoiceParams{}), 0u);
  EXPECT_EQ(m.play(std::make_shared<AudioClip>("empty", kRate, std::vector<float>{}), VoiceParams{}), 0u);
  VoiceParams bad;
  bad.volume = std::nanf("");
  bad.pan = std::nanf("");
  bad.pitch = std::nanf("");
  bad.muffle = std::nanf("");
  ASSERT_NE(m.play(tone(440, 0.1f), bad), 0u);
  m.set_master_volume(std::nanf(""));
  const auto out = render(m, 0.1);
  for (float s : out) ASSERT_TRUE(std::isfinite(s));
  EXPECT_EQ(peak(out), 0.0f);
  m.stop(12345);  // no such voice
  m.update(12345, VoiceParams{});
  EXPECT_FALSE(m.is_playing(0));
}

}  // namespace

namespace {

TEST(WavFileTest, WritesAStereoPcmFileAPlayerCanOpen) {
  const std::string path = ::testing::TempDir() + "/revenant_wav_test.wav";
  const std::vector<float> frames = {0.5f, -0.5f, 2.0f, std::nanf(""), -1.0f, 0.0f};
  ASSERT_TRUE(engine::write_wav(path, 44100, frames));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(b.size(), 44u + 12u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  auto s16 = [&](std::size_t at) { return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)); };
  EXPECT_EQ(s16(22), 2);        // channels
  EXPECT_EQ(s16(44), 16384);    // 0.5
  EXPECT_EQ(s16(46), -16384);   // −0.5
  EXPECT_EQ(s16(48), 32767);    // clamped
  EXPECT_EQ(s16(50), 0);        // not a number: silence
  EXPECT_FALSE(engine::write_wav("/no/such/folder/x.wav", 44100, frames));
}

}  // namespace
