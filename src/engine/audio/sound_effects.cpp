/*
 * Builds the game's sounds and two music loops in code, from layers of tones and noise. A make
 * function adds timed layers to a Sound, shapes the sum and names the resulting clip. One shared
 * table, built on first use, wraps these functions in lazy handles, so asking for a sound is cheap
 * and the synthesis waits until its samples are wanted. The public functions look handles up in
 * that table, several by an index worked out from an enum and a variant, which has to match the
 * way the table was filled. A caller can also have the clips made ahead of time, on a background
 * thread or on its own.
 */
#include "engine/audio/sound_effects.h"

#include "engine/audio/synth.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace engine::sfx {
namespace {

using synth::Envelope;
using synth::Noise;
using synth::Sound;
using synth::Tone;
using synth::Wave;

AudioClipRef make_roar() {
  Sound s(1.45f);
  Envelope swell{0.18f, 0.55f, 0.3f};
  s.add(Tone{Wave::saw, 105, 68, 0, 1.45f, swell, 0.6f, 5.5f, 0.07f, 0.8f, 11});
  s.add(Tone{Wave::square, 52, 36, 0, 1.45f, swell, 0.25f, 4.0f, 0.05f, 0.6f, 12});
  s.add(Noise{0, 1.45f, swell, 0.55f, 1400, 500, 380, 13});
  // The order of the chain matters. Saturating adds harmonics, the low-pass after it takes the
  // harsh top off them, and normalising comes last because both earlier steps change the peak.
  return s.saturate(2.6f).lowpass(2600).normalize(0.9f).make("roar");
}

AudioClipRef make_strike() {
  Sound s(0.28f);
  // Three layers start together: a low thump falling from 120 to 45 Hz, a noise whose brightness
  // drops, and a 20 ms click that gives the blow its edge.
  s.add(Tone{Wave::sine, 120, 45, 0, 0.26f, Envelope{0.002f, 0.01f, 0.06f}, 1.0f});
  s.add(Noise{0, 0.12f, Envelope{0.001f, 0, 0.025f}, 0.8f, 3200, 500, 0, 21});
  s.add(Noise{0, 0.02f, Envelope{0.0005f, 0, 0.005f}, 0.5f, 9000, 6000, 1500, 22});
  return s.saturate(1.8f).normalize(0.9f).make("strike");
}

AudioClipRef make_shot() {
  Sound s(0.55f);
  s.add(Noise{0, 0.55f, Envelope{0.0008f, 0.004f, 0.07f}, 1.0f, 11000, 700, 0, 31});
  s.add(Noise{0, 0.03f, Envelope{0.0003f, 0, 0.006f}, 0.6f, 12000, 9000, 2500, 32});
  s.add(Tone{Wave::sine, 170, 42, 0, 0.3f, Envelope{0.001f, 0.005f, 0.06f}, 0.9f});
  return s.saturate(2.2f).normalize(0.95f).make("shot");
}

AudioClipRef make_reload() {
  Sound s(0.62f);
  // Magazine released.
  s.add(Noise{0, 0.035f, Envelope{0.0005f, 0, 0.007f}, 0.8f, 7000, 5000, 1500, 41});
  s.add(Tone{Wave::square, 2300, 1700, 0, 0.025f, Envelope{0.0005f, 0, 0.005f}, 0.15f});
  // Slide of the new magazine.
  s.add(Noise{0.12f, 0.26f, Envelope{0.06f, 0.05f, 0.08f}, 0.22f, 2600, 1800, 700, 42});
  // Seated with a clack.
  s.add(Noise{0.44f, 0.07f, Envelope{0.0005f, 0, 0.012f}, 1.0f, 5500, 1400, 200, 43});
  // Starts at 0.44 s with the clack's noise, so the two are heard as one impact; moving one means
  // moving the other.
  s.add(Tone{Wave::sine, 320, 140, 0.44f, 0.09f, Envelope{0.0008f, 0, 0.025f}, 0.6f});
  return s.normalize(0.85f).make("reload");
}

AudioClipRef make_click() {
  Sound s(0.06f);
  s.add(Tone{Wave::sine, 1900, 1400, 0, 0.05f, Envelope{0.0008f, 0, 0.012f}, 0.7f});
  s.add(Noise{0, 0.012f, Envelope{0.0003f, 0, 0.002f}, 0.2f, 9000, 9000, 2000, 51});
  return s.normalize(0.6f).make("click");
}

AudioClipRef make_pickup() {
  Sound s(0.32f);
  s.add(Tone{Wave::triangle, 660, 660, 0, 0.12f, Envelope{0.003f, 0.02f, 0.05f}, 0.5f});
  // 990 Hz is a fifth above the first note's 660 (a ratio of 1.5). It enters at 0.08 s, while the
  // first still sounds until 0.12 s, and its 0.24 s end exactly at the sound's 0.32 s.
  s.add(Tone{Wave::triangle, 990, 990, 0.08f, 0.24f, Envelope{0.003f, 0.03f, 0.07f}, 0.5f});
  s.add(Tone{Wave::sine, 1980, 1980, 0.08f, 0.16f, Envelope{0.002f, 0, 0.04f}, 0.12f});
  return s.normalize(0.7f).make("pickup");
}

AudioClipRef make_inventory_open() {
  Sound s(0.3f);
  s.add(Noise{0, 0.24f, Envelope{0.09f, 0.02f, 0.06f}, 0.5f, 1200, 4200, 300, 61});
  s.add(Tone{Wave::sine, 210, 330, 0.02f, 0.16f, Envelope{0.04f, 0, 0.05f}, 0.25f});
  s.add(Tone{Wave::sine, 1250, 1100, 0.2f, 0.05f, Envelope{0.0008f, 0, 0.01f}, 0.35f});
  return s.normalize(0.7f).make("inventory_open");
}


// The table is indexed by the enumerator's number, so its order must follow the enum's, and g must
// be one of the five. The names end up in the clip names, both on the handles and on the clips
// made for them.
const char* ground_name(Ground g) {
  static constexpr const char* kNames[] = {"asphalt", "pavement", "dirt", "wood", "metal"};
  return kNames[static_cast<int>(g)];
}
// Follows the same rule as ground_name: six names in the enum's order. Clips counts its loops over
// voices to the same six, so a new kind needs both changed.
const char* voice_name(Voice v) {
  static constexpr const char* kNames[] = {"walker", "crawler", "dealer", "dog", "soldier", "runner"};
  return kNames[static_cast<int>(v)];
}

// --- weapons ---------------------------------------------------------------------------------

// A gunshot: the crack of the muzzle (bright noise falling fast), the body of the report (a low
// falling tone) and the tail rolling off the street (slow low noise).
struct ShotShape {
  // Shapes are written as plain braced lists, so the order of these fields is what gives each
  // number its meaning; swapping two floats here would still compile and change all the guns.
  float length, crack_decay, crack_from, body_from, body_to, body_decay, tail_gain, tail_decay, drive;
  std::uint32_t seed;
};

// Uses three seeds, g.seed to g.seed + 2, one for each noise layer. The shapes in make_gun are
// therefore spaced ten apart (101, 111, 121, 131), so no two guns share a noise.
AudioClipRef make_shot(const ShotShape& g, const char* name) {
  Sound s(g.length);
  s.add(Noise{0, 0.04f, Envelope{0.0003f, 0, 0.006f}, 0.7f, 14000, 9000, 3000, g.seed});
  s.add(Noise{0, g.length, Envelope{0.0006f, 0.003f, g.crack_decay}, 1.0f, g.crack_from, 600, 0, g.seed + 1});
  // The body lasts 60% of the shot: 0.252 s of the pistol's 0.42 s, after which only noise is
  // left.
  s.add(Tone{Wave::sine, g.body_from, g.body_to, 0, g.length * 0.6f, Envelope{0.001f, 0.004f, g.body_decay}, 0.9f});
  // The tail comes in 20 ms late, behind the crack, and is shortened by the same 20 ms so that it
  // ends with the sound: for the pistol 0.02 + 0.40 = 0.42 s.
  s.add(Noise{0.02f, g.length - 0.02f, Envelope{0.03f, 0.02f, g.tail_decay}, g.tail_gain, 900, 180, 0, g.seed + 2});
  return s.saturate(g.drive).lowpass(9000).normalize(0.95f).make(name);
}

// The names given here must match kGunNames in Clips, which names the handles before the clips
// exist.
AudioClipRef make_gun(Gun gun) {
  switch (gun) {
    case Gun::pistol: return make_shot({0.42f, 0.045f, 9000, 240, 70, 0.035f, 0.25f, 0.1f, 2.0f, 101}, "shot_pistol");
    case Gun::rifle: return make_shot({0.55f, 0.06f, 12000, 170, 45, 0.05f, 0.35f, 0.14f, 2.3f, 111}, "shot_rifle");
    case Gun::battle_rifle:
      return make_shot({0.7f, 0.075f, 11000, 125, 38, 0.07f, 0.45f, 0.18f, 2.6f, 121}, "shot_battle_rifle");
    case Gun::sniper: return make_shot({1.6f, 0.12f, 10000, 90, 28, 0.16f, 0.7f, 0.45f, 3.0f, 131}, "shot_sniper");
  }
  // A value outside the enumerators above gets the rifle's shape, so the function returns a clip
  // on each path. Clips only asks for the numbers 0 to 3.
  return make_shot({0.55f, 0.06f, 12000, 170, 45, 0.05f, 0.35f, 0.14f, 2.3f, 111}, "shot_rifle");
}

AudioClipRef make_dry_fire() {
  Sound s(0.12f);
  s.add(Tone{Wave::square, 3400, 3000, 0, 0.012f, Envelope{0.0003f, 0, 0.002f}, 0.4f});
  s.add(Noise{0, 0.01f, Envelope{0.0002f, 0, 0.002f}, 0.6f, 9000, 7000, 3000, 141});
  // The second click follows 50 ms after the first, lower and quieter, so the pair sounds like a
  // mechanism moving and not like one tap.
  s.add(Tone{Wave::square, 2500, 2300, 0.05f, 0.012f, Envelope{0.0003f, 0, 0.003f}, 0.25f});
  s.add(Noise{0.05f, 0.012f, Envelope{0.0002f, 0, 0.003f}, 0.4f, 7000, 5000, 2000, 142});
  return s.normalize(0.7f).make("dry_fire");
}

AudioClipRef make_blade_hit() {
  Sound s(0.3f);
  s.add(Tone{Wave::sine, 160, 70, 0, 0.16f, Envelope{0.002f, 0.01f, 0.04f}, 0.9f});
  s.add(Noise{0, 0.2f, Envelope{0.002f, 0.01f, 0.05f}, 0.8f, 2600, 500, 150, 151});
  s.add(Noise{0.005f, 0.09f, Envelope{0.004f, 0, 0.025f}, 0.35f, 7000, 4000, 2500, 152});
  return s.saturate(1.6f).normalize(0.85f).make("blade_hit");
}

AudioClipRef make_blunt_hit() {
  Sound s(0.3f);
  s.add(Tone{Wave::sine, 140, 50, 0, 0.22f, Envelope{0.001f, 0.01f, 0.05f}, 1.0f});
  s.add(Tone{Wave::triangle, 430, 380, 0, 0.08f, Envelope{0.0005f, 0, 0.02f}, 0.35f});
  s.add(Noise{0, 0.1f, Envelope{0.0008f, 0, 0.02f}, 0.7f, 2200, 500, 0, 161});
  return s.saturate(1.8f).normalize(0.9f).make("blunt_hit");
}

// --- the player ------------------------------------------------------------------------------

AudioClipRef make_footstep(Ground ground, int variant) {
  // Each variant: its own noise, and a shade higher or lower.
  const auto seed = static_cast<std::uint32_t>(200 + static_cast<int>(ground) * 10 + variant);
  // Centred between variants 1 and 2, so the set as a whole stays in tune with the written
  // pitches: variants 0 to 3 give factors of 0.91, 0.97, 1.03 and 1.09.
  const float shade = 1 + 0.06f * static_cast<float>(variant - 1.5f);
  Sound s(0.2f);
  switch (ground) {
    case Ground::asphalt:  // a dull tap with grit
      s.add(Noise{0, 0.12f, Envelope{0.002f, 0, 0.022f}, 0.8f, 3200 * shade, 900, 150, seed});
      // The second noise of a step takes a seed 100 higher, so the grit doesn't repeat the tap's
      // noise: asphalt's variant 2, if asphalt is number 0, uses 202 and 302.
      s.add(Noise{0.004f, 0.08f, Envelope{0.002f, 0, 0.018f}, 0.25f, 9000, 7000, 3500, seed + 100});
      s.add(Tone{Wave::sine, 95 * shade, 60, 0, 0.06f, Envelope{0.002f, 0, 0.015f}, 0.5f});
      break;
    case Ground::pavement:  // harder and brighter: a heel on stone
      s.add(Noise{0, 0.08f, Envelope{0.001f, 0, 0.012f}, 0.8f, 5500 * shade, 1800, 300, seed});
      s.add(Tone{Wave::sine, 170 * shade, 120, 0, 0.04f, Envelope{0.001f, 0, 0.01f}, 0.4f});
      s.add(Noise{0.03f, 0.05f, Envelope{0.002f, 0, 0.01f}, 0.3f, 4000, 2000, 500, seed + 100});
      break;
    case Ground::dirt:  // a soft crunch and a rustle, no knock
      s.add(Noise{0, 0.18f, Envelope{0.012f, 0.01f, 0.04f}, 0.8f, 1700 * shade, 500, 120, seed});
      s.add(Noise{0.01f, 0.15f, Envelope{0.01f, 0, 0.04f}, 0.35f, 6000, 3000, 2000, seed + 100});
      break;
    case Ground::wood:  // a hollow knock
      s.add(Tone{Wave::sine, 190 * shade, 160, 0, 0.14f, Envelope{0.001f, 0, 0.045f}, 0.8f});
      s.add(Tone{Wave::triangle, 380 * shade, 340, 0, 0.08f, Envelope{0.001f, 0, 0.02f}, 0.3f});
      s.add(Noise{0, 0.05f, Envelope{0.0008f, 0, 0.01f}, 0.5f, 2600, 900, 200, seed});
      break;
    case Ground::metal:  // a ringing clang of plate
      // The three partials are not whole multiples of each other (530, 1310 and 2075 Hz), which is
      // what makes this ring like plate and not like a musical note. The higher ones die away
      // sooner.
      s.add(Tone{Wave::sine, 530 * shade, 520 * shade, 0, 0.2f, Envelope{0.0008f, 0, 0.09f}, 0.45f});
      s.add(Tone{Wave::sine, 1310 * shade, 1300 * shade, 0, 0.16f, Envelope{0.0008f, 0, 0.06f}, 0.3f});
      s.add(Tone{Wave::sine, 2075 * shade, 2070 * shade, 0, 0.1f, Envelope{0.0008f, 0, 0.035f}, 0.2f});
      s.add(Noise{0, 0.04f, Envelope{0.0005f, 0, 0.008f}, 0.6f, 8000, 4000, 1500, seed});
      break;
  }
  return s.normalize(0.8f).make(std::string("footstep_") + ground_name(ground));
}

AudioClipRef make_eat() {
  Sound s(0.7f);
  // Four bites at 0.05, 0.21, 0.37 and 0.53 s, the first one louder. The last ends at 0.63 s,
  // inside the 0.7 s sound; a fifth would start at 0.69 s and need a longer one.
  for (int i = 0; i < 4; ++i) {
    const float at = 0.05f + 0.16f * static_cast<float>(i);
    s.add(Noise{at, 0.1f, Envelope{0.004f, 0.01f, 0.025f}, i == 0 ? 0.9f : 0.55f, 5000, 1500, 900,
                static_cast<std::uint32_t>(301 + i)});
    s.add(Tone{Wave::sine, 150, 110, at, 0.06f, Envelope{0.003f, 0, 0.02f}, 0.25f});
  }
  return s.normalize(0.7f).make("eat");
}

AudioClipRef make_drink() {
  Sound s(1.0f);
  s.add(Noise{0, 0.12f, Envelope{0.002f, 0.01f, 0.03f}, 0.6f, 9000, 6000, 2500, 311});  // the cap
  // Three swallows at 0.25, 0.49 and 0.73 s, each a tone dropping from 330 to 170 Hz with a little
  // noise over it. The last ends at 0.85 s.
  for (int i = 0; i < 3; ++i) {
    const float at = 0.25f + 0.24f * static_cast<float>(i);
    s.add(Tone{Wave::sine, 330, 170, at, 0.12f, Envelope{0.01f, 0.01f, 0.03f}, 0.8f});
    s.add(Noise{at, 0.1f, Envelope{0.01f, 0, 0.03f}, 0.2f, 900, 400, 100, static_cast<std::uint32_t>(312 + i)});
  }
  // The low-pass runs over the whole mix, so it dulls the cap's bright noise as well as the
  // swallows.
  return s.lowpass(3500).normalize(0.7f).make("drink");
}

AudioClipRef make_heal() {
  Sound s(0.8f);
  s.add(Noise{0, 0.35f, Envelope{0.02f, 0.25f, 0.04f}, 0.7f, 3500, 7000, 1500, 321});  // tape torn
  s.add(Tone{Wave::triangle, 520, 520, 0.4f, 0.35f, Envelope{0.02f, 0.05f, 0.1f}, 0.4f});
  s.add(Tone{Wave::triangle, 780, 780, 0.5f, 0.3f, Envelope{0.02f, 0.05f, 0.1f}, 0.35f});
  return s.normalize(0.65f).make("heal");
}

AudioClipRef make_heartbeat() {
  Sound s(0.45f);
  s.add(Tone{Wave::sine, 70, 42, 0, 0.16f, Envelope{0.006f, 0.02f, 0.05f}, 1.0f});
  s.add(Noise{0, 0.08f, Envelope{0.004f, 0, 0.03f}, 0.25f, 260, 140, 0, 71});
  // The second beat comes 0.2 s after the first, a little lower and softer, which gives the uneven
  // double thud of a heart. The clip holds one such pair; the pace between pairs is up to whoever
  // plays it.
  s.add(Tone{Wave::sine, 62, 38, 0.2f, 0.16f, Envelope{0.006f, 0.015f, 0.05f}, 0.7f});
  return s.lowpass(400).normalize(0.8f).make("heartbeat");
}

// --- the undead ------------------------------------------------------------------------------

// Each kind's throat: its pitch, how fast and deep it wavers, how rough and breathy it is and
// how bright its mouth is.
struct Throat {
  // Filled by position in throat(), so the order counts. Brightness is in Hz: it sets where the
  // breath noise starts and, multiplied, the low-pass of the groans and roars.
  float hz, vibrato_hz, vibrato_depth, roughness, breath, brightness;
};

Throat throat(Voice v) {
  switch (v) {
    case Voice::walker: return {95, 3.0f, 0.04f, 0.6f, 0.45f, 900};
    case Voice::crawler: return {72, 7.0f, 0.08f, 0.9f, 0.55f, 700};    // a wet gurgle, low down
    case Voice::dealer: return {84, 2.5f, 0.03f, 0.7f, 0.8f, 1100};     // hoarse and breathy
    case Voice::dog: return {125, 24.0f, 0.05f, 0.9f, 0.5f, 1500};      // a rattling growl
    case Voice::soldier: return {104, 4.0f, 0.035f, 0.55f, 0.4f, 1000};
    case Voice::runner: return {150, 6.0f, 0.06f, 0.7f, 0.5f, 1300};    // high and agitated
  }
  // A value outside the list gets the walker's throat.
  return {95, 3.0f, 0.04f, 0.6f, 0.45f, 900};
}

// Gives each kind a block of 20 seeds. Groans take variant, variant + 2 and variant + 4, so
// variants 0 and 1 fill 0 to 5; roars use 10 to 14 and deaths 16 to 18. A groan variant 2 would
// share seeds 2 and 4 with variant 0, and an n of 20 would run into the next kind.
std::uint32_t voice_seed(Voice v, int n) { return static_cast<std::uint32_t>(400 + static_cast<int>(v) * 20 + n); }

AudioClipRef make_groan(Voice v, int variant) {
  const Throat t = throat(v);
  const bool dog = v == Voice::dog;
  const float length = dog ? 1.0f : (variant == 0 ? 1.6f : 1.25f);
  // Variant 0 starts above the throat's pitch and the others below it, but they all sink to 0.82
  // of it. A walker at 95 Hz goes from 102.6 to 77.9 Hz in variant 0, and from about 90 Hz in
  // variant 1.
  const float rise = variant == 0 ? 1.08f : 0.95f;
  Sound s(length);
  // The envelope scales with the length, so short and long groans swell alike: 1.6 s gives 0.4,
  // 0.48 and 0.24 s.
  Envelope swell{length * 0.25f, length * 0.3f, length * 0.15f};
  s.add(Tone{Wave::saw, t.hz * rise, t.hz * 0.82f, 0, length, swell, 0.6f, t.vibrato_hz, t.vibrato_depth, t.roughness,
             voice_seed(v, variant)});
  // Both ends are half of the saw's (0.41 is half of 0.82) and the wavering is the same, so this
  // stays an octave below it all the way and adds weight without beating against it.
  s.add(Tone{Wave::sine, t.hz * rise * 0.5f, t.hz * 0.41f, 0, length, swell, 0.35f, t.vibrato_hz, t.vibrato_depth, 0,
             voice_seed(v, variant + 2)});
  s.add(Noise{0, length, swell, t.breath, t.brightness, t.brightness * 0.5f, 250, voice_seed(v, variant + 4)});
  return s.saturate(2.0f).lowpass(t.brightness * 1.6f).normalize(0.85f).make(std::string("groan_") + voice_name(v));
}

AudioClipRef make_roar(Voice v) {
  const Throat t = throat(v);
  if (v == Voice::dog) {
    // Two barks and a snarl.
    Sound s(1.0f);
    for (int i = 0; i < 2; ++i) {
      const float at = 0.32f * static_cast<float>(i);
      s.add(Tone{Wave::saw, 620, 330, at, 0.16f, Envelope{0.004f, 0.03f, 0.05f}, 0.7f, 0, 0, 0.4f, voice_seed(v, 10 + i)});
      s.add(Noise{at, 0.16f, Envelope{0.003f, 0.03f, 0.05f}, 0.6f, 3000, 1200, 300, voice_seed(v, 12 + i)});
    }
    // The snarl starts at 0.62 s, after the second bark has ended at 0.48 s, and its 0.38 s fill
    // the clip to exactly 1 s.
    s.add(Tone{Wave::saw, 180, 140, 0.62f, 0.38f, Envelope{0.03f, 0.15f, 0.1f}, 0.5f, 26, 0.06f, 0.9f, voice_seed(v, 14)});
    return s.saturate(2.2f).lowpass(3500).normalize(0.9f).make(std::string("roar_") + voice_name(v));
  }
  // Scales the plain roar's pitches to this throat, with the walker's 95 Hz as 1. A runner at 150
  // Hz gets k = 1.58, so its saw falls from about 182 to 107 Hz.
  const float k = t.hz / 95;
  Sound s(1.45f);
  Envelope swell{0.18f, 0.55f, 0.3f};
  s.add(Tone{Wave::saw, 105 * k * 1.1f, 68 * k, 0, 1.45f, swell, 0.6f, 5.5f, 0.07f, 0.8f, voice_seed(v, 10)});
  s.add(Tone{Wave::square, 52 * k, 36 * k, 0, 1.45f, swell, 0.25f, 4.0f, 0.05f, 0.6f, voice_seed(v, 11)});
  s.add(Noise{0, 1.45f, swell, 0.55f, 1400 * k, 500 * k, 380, voice_seed(v, 12)});
  return s.saturate(2.6f).lowpass(t.brightness * 2.8f).normalize(0.9f).make(std::string("roar_") + voice_name(v));
}

AudioClipRef make_death(Voice v) {
  const Throat t = throat(v);
  Sound s(1.2f);
  // Only the cry differs between a dog and the rest; the fall of the body below is shared.
  if (v == Voice::dog) {
    s.add(Tone{Wave::sine, 950, 520, 0, 0.45f, Envelope{0.01f, 0.1f, 0.15f}, 0.6f, 9, 0.05f});  // a whimper
    s.add(Noise{0, 0.4f, Envelope{0.01f, 0.05f, 0.12f}, 0.3f, 3000, 1200, 500, voice_seed(v, 16)});
  } else {
    // The cry drops much further than a groan does, from 1.3 to 0.55 of the throat's pitch (123.5
    // to about 52 Hz for a walker), and wavers twice as fast. It ends at 0.75 s, just before the
    // body lands at 0.78 s.
    s.add(Tone{Wave::saw, t.hz * 1.3f, t.hz * 0.55f, 0, 0.75f, Envelope{0.02f, 0.15f, 0.2f}, 0.7f, t.vibrato_hz * 2,
               t.vibrato_depth * 1.5f, 0.9f, voice_seed(v, 16)});
    s.add(Noise{0, 0.8f, Envelope{0.02f, 0.1f, 0.25f}, t.breath, t.brightness * 1.2f, 300, 200, voice_seed(v, 17)});
  }
  // The body meets the ground.
  s.add(Tone{Wave::sine, 85, 40, 0.78f, 0.3f, Envelope{0.002f, 0.01f, 0.07f}, 0.8f});
  s.add(Noise{0.78f, 0.2f, Envelope{0.002f, 0, 0.04f}, 0.6f, 1500, 300, 0, voice_seed(v, 18)});
  return s.saturate(1.8f).lowpass(4000).normalize(0.85f).make(std::string("death_") + voice_name(v));
}

// --- music -----------------------------------------------------------------------------------

// A soft pad note: two slightly detuned triangles swelling in and out over `length`.
void pad(Sound& s, int note, float at, float length, float gain, std::uint32_t seed) {
  const float hz = synth::note_hz(note);
  // The tones below last 1.25 times `length`, so a four-second chord sounds for five and its end
  // lies under the start of the next.
  const Envelope env{length * 0.35f, length * 0.25f, length * 0.18f};
  s.add(Tone{Wave::triangle, hz, hz, at, length * 1.25f, env, gain, 0.3f, 0.002f, 0, seed});
  // The 0.4% detuning makes the pair beat slowly: 220 Hz against 220.88 Hz is a little under one
  // beat a second. As this tone takes seed + 1, callers must step their seeds by at least two.
  s.add(Tone{Wave::triangle, hz * 1.004f, hz * 1.004f, at, length * 1.25f, env, gain * 0.7f, 0.25f, 0.002f, 0, seed + 1});
}

void bell(Sound& s, int note, float at, float gain) {
  const float hz = synth::note_hz(note);
  s.add(Tone{Wave::sine, hz, hz, at, 2.4f, Envelope{0.004f, 0.02f, 0.6f}, gain});
  // Slightly off a true octave, so the overtone shimmers against the note. It is a quarter as loud
  // and fades first, leaving the plain sine to ring.
  s.add(Tone{Wave::sine, hz * 2.01f, hz * 2.01f, at, 1.2f, Envelope{0.003f, 0, 0.25f}, gain * 0.25f});
}

AudioClipRef make_music_calm() {
  constexpr float kLoop = 16;
  Sound s(kLoop + 4);  // room for the last chord and bells to ring out, then folded
  // A minor, F, C, G: four seconds each.
  const int chords[4][4] = {{45, 52, 57, 60}, {41, 48, 53, 57}, {48, 55, 60, 64}, {43, 50, 55, 59}};
  // Chords start at 0, 4, 8 and 12 s, and the last rings until 17 s, one second past the loop. The
  // seeds step by 2 for a note and 8 for a chord, so the 16 pads use 500 to 531 without sharing
  // one. The lowest note of each chord is louder, as its bass.
  for (int c = 0; c < 4; ++c)
    for (int n = 0; n < 4; ++n)
      pad(s, chords[c][n], 4.0f * static_cast<float>(c), 4.0f, n == 0 ? 0.28f : 0.16f,
          static_cast<std::uint32_t>(500 + c * 8 + n * 2));
  // A few bell notes of the pentatonic scale above it, sparse.
  const struct {
    float at;
    int note;
  } bells[] = {{0.5f, 69}, {2.5f, 72}, {4.5f, 76}, {7.0f, 72}, {8.5f, 74}, {10.5f, 79}, {12.5f, 74}, {14.5f, 71}};
  for (const auto& b : bells) bell(s, b.note, b.at, 0.12f);
  // Normalising has to follow the fold: the ringing end laid over the start can raise the peak
  // there. kLoop is also the length the music repeats at, so the four chords must fill it exactly.
  return s.lowpass(2600).fold_loop(kLoop).normalize(0.5f).make("music_calm");
}

AudioClipRef make_music_tense() {
  constexpr float kLoop = 12;    // 20 beats at 100 a minute
  constexpr float kBeat = 0.6f;
  Sound s(kLoop + 4);
  // A low drone of D, in overlapping swells so it never breaks.
  for (int i = 0; i < 4; ++i) {
    // Swells start every 3 s and last 5.5 s, so neighbours overlap by 2.5 s. The last runs from 9
    // to 14.5 s, and the part past 12 s is folded over the start, which carries the drone across
    // the seam.
    const float at = 3.0f * static_cast<float>(i);
    const Envelope env{1.5f, 1.5f, 0.8f};
    s.add(Tone{Wave::saw, synth::note_hz(26), synth::note_hz(26), at, 5.5f, env, 0.3f, 0.2f, 0.003f, 0.15f,
               static_cast<std::uint32_t>(600 + i)});
    s.add(Tone{Wave::sine, synth::note_hz(38), synth::note_hz(38), at, 5.5f, env, 0.25f});
  }
  // A pulse on every beat, a heavier one every fourth.
  for (int b = 0; b < 20; ++b) {
    // Twenty beats of 0.6 s fill the 12 s loop exactly, so the pulse keeps time when it repeats.
    // Changing kBeat, kLoop or the count means changing them together. The heavy beats fall on 0,
    // 4, 8, 12 and 16, and as 20 divides by 4 the pattern also holds across the seam.
    const float at = kBeat * static_cast<float>(b);
    const bool heavy = b % 4 == 0;
    s.add(Tone{Wave::sine, heavy ? 78.0f : 66.0f, 42, at, 0.4f, Envelope{0.003f, 0.01f, heavy ? 0.14f : 0.08f}, heavy ? 0.7f : 0.4f});
    // A tick off the beat, quiet.
    s.add(Noise{at + kBeat / 2, 0.05f, Envelope{0.001f, 0, 0.012f}, 0.12f, 10000, 9000, 5000,
                static_cast<std::uint32_t>(620 + b)});
  }
  // A high, uneasy pair a semitone apart, swelling twice.
  for (int i = 0; i < 2; ++i) {
    // The swells run from 1 to 6 s and from 7 to 12 s, so the second has ended when the loop comes
    // round.
    const float at = 1.0f + 6.0f * static_cast<float>(i);
    const Envelope env{1.8f, 0.8f, 0.9f};
    s.add(Tone{Wave::triangle, synth::note_hz(74), synth::note_hz(74), at, 5.0f, env, 0.07f, 5.0f, 0.004f});
    s.add(Tone{Wave::triangle, synth::note_hz(75), synth::note_hz(75), at, 5.0f, env, 0.05f, 4.3f, 0.004f});
  }
  return s.lowpass(3000).fold_loop(kLoop).normalize(0.5f).make("music_tense");
}

// Each clip is handed out at once and synthesised the first time it is needed (or by the
// background maker below, whichever comes first); the handles themselves are made together, once,
// so that two threads asking for a clip share one.
AudioClipRef lazy(const std::string& name, std::function<AudioClipRef()> make) { return std::make_shared<const AudioClip>(name, std::move(make)); }

// The variants of a kind share its name, as the clips they make are named.
std::string named(const char* stem, const char* kind) { return std::string(stem) + kind; }

// The handles for all the sounds, filled once by the constructor and only read afterwards.
// Footsteps and groans are flat arrays with the variants of one kind side by side, at kind ×
// variants + variant; footstep() and groan() work out the same index.
struct Clips {
  AudioClipRef roar, strike, shot, reload, click, pickup, inventory_open;
  std::array<AudioClipRef, 4> guns;
  AudioClipRef dry_fire, blade_hit, blunt_hit;
  std::array<AudioClipRef, 5 * kStepVariants> footsteps;
  AudioClipRef eat, drink, heal, heartbeat;
  std::array<AudioClipRef, 6 * kGroanVariants> groans;
  std::array<AudioClipRef, 6> roars, deaths;
  AudioClipRef music_calm, music_tense;

  Clips() {
    // The lambdas with no arguments are needed here and for the shot: make_roar and make_shot are
    // overloaded, so the bare name would not tell std::function which one is meant.
    roar = lazy("roar", [] { return make_roar(); });
    strike = lazy("strike", [] { return make_strike(); });
    shot = lazy("shot", [] { return make_shot(); });
    reload = lazy("reload", [] { return make_reload(); });
    click = lazy("click", [] { return make_click(); });
    pickup = lazy("pickup", [] { return make_pickup(); });
    inventory_open = lazy("inventory_open", [] { return make_inventory_open(); });
    static constexpr const char* kGunNames[] = {"shot_pistol", "shot_rifle", "shot_battle_rifle", "shot_sniper"};
    // g is captured by value because the lambda runs long after the loop is over. kGunNames is
    // matched to Gun by number, so it must be in the enum's order.
    for (int g = 0; g < 4; ++g) guns[static_cast<std::size_t>(g)] = lazy(kGunNames[g], [g] { return make_gun(static_cast<Gun>(g)); });
    dry_fire = lazy("dry_fire", [] { return make_dry_fire(); });
    blade_hit = lazy("blade_hit", [] { return make_blade_hit(); });
    blunt_hit = lazy("blunt_hit", [] { return make_blunt_hit(); });
    for (int g = 0; g < 5; ++g)
      for (int v = 0; v < kStepVariants; ++v)
        footsteps[static_cast<std::size_t>(g * kStepVariants + v)] =
            lazy(named("footstep_", ground_name(static_cast<Ground>(g))),
                 [g, v] { return make_footstep(static_cast<Ground>(g), v); });
    eat = lazy("eat", [] { return make_eat(); });
    drink = lazy("drink", [] { return make_drink(); });
    heal = lazy("heal", [] { return make_heal(); });
    heartbeat = lazy("heartbeat", [] { return make_heartbeat(); });
    for (int k = 0; k < 6; ++k) {
      const auto voice = static_cast<Voice>(k);
      for (int v = 0; v < kGroanVariants; ++v)
        groans[static_cast<std::size_t>(k * kGroanVariants + v)] =
            lazy(named("groan_", voice_name(voice)), [voice, v] { return make_groan(voice, v); });
      roars[static_cast<std::size_t>(k)] = lazy(named("roar_", voice_name(voice)), [voice] { return make_roar(voice); });
      deaths[static_cast<std::size_t>(k)] = lazy(named("death_", voice_name(voice)), [voice] { return make_death(voice); });
    }
    music_calm = lazy("music_calm", [] { return make_music_calm(); });
    music_tense = lazy("music_tense", [] { return make_music_tense(); });
  }

  // Every clip, in the order a player first meets them: the title, the guns, the crowd, the
  // mission's music, and the rest.
  std::vector<AudioClipRef> in_order_of_need() const {
    // A handle added to Clips must be added here too. Otherwise make_all and the background maker
    // pass it by, and it is synthesised at its first use, in the middle of play.
    std::vector<AudioClipRef> all{music_calm, click, pickup, inventory_open};
    all.insert(all.end(), guns.begin(), guns.end());
    all.insert(all.end(), {shot, dry_fire, reload, blade_hit, blunt_hit, strike, roar});
    all.insert(all.end(), footsteps.begin(), footsteps.end());
    all.insert(all.end(), groans.begin(), groans.end());
    all.insert(all.end(), roars.begin(), roars.end());
    all.push_back(music_tense);
    all.insert(all.end(), deaths.begin(), deaths.end());
    all.insert(all.end(), {eat, drink, heal, heartbeat});
    return all;
  }
};

const Clips& clips() {
  // A local static is built by the first caller while other threads wait for it, so they all see
  // one finished table. Building it makes only handles, so that first call stays short.
  static const Clips c;
  return c;
}

template <std::size_t N>
const AudioClipRef& pick(const std::array<AudioClipRef, N>& slots, std::size_t i) {
  // An index past the end falls back to the first slot instead of reading outside the array:
  // number 7 among the four guns gives slot 0. A negative enum value becomes a huge std::size_t
  // and ends up there as well.
  return slots[i < N ? i : 0];
}

// Makes every clip on a thread of its own; the process waits for it at exit, after the clip it
// is on (it stops there).
class BackgroundMaker {
 public:
  explicit BackgroundMaker(std::vector<AudioClipRef> all)
      : all_(std::move(all)), thread_([this] {
          for (const AudioClipRef& c : all_) {
            // Checked between clips only, so a stop lets the current clip finish; shutdown can
            // take as long as the slowest single clip.
            if (stop_.load()) break;
            (void)c->samples();
          }
          done_.store(true);
        }) {}
  ~BackgroundMaker() {
    // The flag must be set before the join, or the join would wait for the whole list. The join
    // itself can't be left out: destroying a std::thread that is still joinable ends the program.
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  bool done() const { return done_.load(); }

 private:
  std::vector<AudioClipRef> all_;
  std::atomic<bool> stop_{false}, done_{false};
  // Must stay the last member. Members are initialised in the order they are declared, and the
  // thread starts running at once and reads all_ and stop_, so those have to exist already.
  std::thread thread_;
};

}  // namespace

AudioClipRef roar() { return clips().roar; }
AudioClipRef strike() { return clips().strike; }
AudioClipRef shot() { return clips().shot; }
AudioClipRef reload() { return clips().reload; }
AudioClipRef click() { return clips().click; }
AudioClipRef pickup() { return clips().pickup; }
AudioClipRef inventory_open() { return clips().inventory_open; }

AudioClipRef shot(Gun gun) { return pick(clips().guns, static_cast<std::size_t>(gun)); }
AudioClipRef dry_fire() { return clips().dry_fire; }
AudioClipRef blade_hit() { return clips().blade_hit; }
AudioClipRef blunt_hit() { return clips().blunt_hit; }

AudioClipRef footstep(Ground ground, int variant) {
  // In C++ the remainder keeps the sign of the dividend, so the second step brings negative
  // variants back into range. With four variants, 9 becomes 1, and -1 becomes -1 + 4 = 3. Callers
  // can pass a running counter or a random number.
  variant = ((variant % kStepVariants) + kStepVariants) % kStepVariants;
  return pick(clips().footsteps, static_cast<std::size_t>(static_cast<int>(ground) * kStepVariants + variant));
}
AudioClipRef eat() { return clips().eat; }
AudioClipRef drink() { return clips().drink; }
AudioClipRef heal() { return clips().heal; }
AudioClipRef heartbeat() { return clips().heartbeat; }

AudioClipRef groan(Voice voice, int variant) {
  // Wrapped as in footstep(). Without it a variant too high would reach into the next kind's
  // groans, which pick() can't notice because the index is still inside the array.
  variant = ((variant % kGroanVariants) + kGroanVariants) % kGroanVariants;
  return pick(clips().groans, static_cast<std::size_t>(static_cast<int>(voice) * kGroanVariants + variant));
}
AudioClipRef roar(Voice voice) { return pick(clips().roars, static_cast<std::size_t>(voice)); }
AudioClipRef death(Voice voice) { return pick(clips().deaths, static_cast<std::size_t>(voice)); }

AudioClipRef music_calm() { return clips().music_calm; }
AudioClipRef music_tense() { return clips().music_tense; }

std::vector<AudioClipRef> all_clips() { return clips().in_order_of_need(); }

void make_all_in_background(std::vector<AudioClipRef> also) {
  // The handles first, so that they outlive the maker, which is torn down before them.
  const Clips& c = clips();
  // Being static, the maker is created by the first call alone; later calls start nothing and
  // their `also` is not used. The lambda may capture by reference because it is called on the
  // spot, and the list it returns holds its own handles. The caller's extra clips come last, after
  // the ones in order of need.
  static BackgroundMaker maker([&] {
    std::vector<AudioClipRef> all = c.in_order_of_need();
    all.insert(all.end(), also.begin(), also.end());
    return all;
  }());
}

void make_all() {
  // Asking for the samples is what triggers the synthesis, so the result is dropped. It all
  // happens on the calling thread, which is held up until the last clip has been asked for.
  for (const AudioClipRef& c : all_clips()) (void)c->samples();
}

}  // namespace engine::sfx
