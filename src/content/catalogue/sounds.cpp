/*
 * Synthesises four short sound effects from layered tones and noise bursts. Each has a make
 * function that does the work and a public accessor that hands out one shared clip. lazy() ties
 * the two together by storing the function in the clip rather than calling it.
 */
#include "content/catalogue/sounds.h"

#include "engine/audio/synth.h"

#include <memory>

namespace content::sounds {

namespace {

using engine::synth::Envelope;
using engine::synth::Noise;
using engine::synth::Sound;
using engine::synth::Tone;
using engine::synth::Wave;

engine::AudioClipRef make_swing() {
  Sound s(0.26f);
  s.add(Noise{0, 0.24f, Envelope{0.07f, 0.02f, 0.05f}, 0.8f, 900, 3800, 400, 71});
  return s.normalize(0.6f).make("swing");
}

engine::AudioClipRef make_toss() {
  Sound s(0.3f);
  s.add(Tone{Wave::square, 2600, 2100, 0, 0.02f, Envelope{0.0005f, 0, 0.004f}, 0.2f});
  // Starts at 0.03 s, just after the 0.02 s tick, so the two are heard apart.
  s.add(Noise{0.03f, 0.24f, Envelope{0.06f, 0.02f, 0.05f}, 0.6f, 700, 2600, 300, 72});
  return s.normalize(0.5f).make("toss");
}

engine::AudioClipRef make_explosion() {
  Sound s(1.6f);
  s.add(Noise{0, 1.6f, Envelope{0.002f, 0.05f, 0.35f}, 1.0f, 6000, 300, 0, 81});
  s.add(Noise{0, 0.08f, Envelope{0.0005f, 0, 0.02f}, 0.7f, 12000, 8000, 2000, 82});
  s.add(Tone{Wave::sine, 80, 28, 0, 1.2f, Envelope{0.002f, 0.05f, 0.3f}, 1.0f});
  s.add(Tone{Wave::saw, 55, 30, 0, 0.6f, Envelope{0.002f, 0.02f, 0.15f}, 0.3f, 0, 0, 0.5f, 83});
  // Normalising comes last because saturation and the filter both change the level.
  return s.saturate(2.4f).lowpass(5000).normalize(0.95f).make("explosion");
}

engine::AudioClipRef make_refused() {
  Sound s(0.32f);
  s.add(Tone{Wave::square, 170, 160, 0, 0.11f, Envelope{0.003f, 0.06f, 0.03f}, 0.4f});
  // The first buzz ends at 0.11 s and this one runs from 0.15 to 0.30 s, inside the 0.32 s buffer.
  s.add(Tone{Wave::square, 130, 120, 0.15f, 0.15f, Envelope{0.003f, 0.08f, 0.04f}, 0.4f});
  return s.lowpass(2400).normalize(0.55f).make("refused");
}

}  // namespace

// Handed out at once and synthesised when first played, or earlier on the thread that makes the
// engine's sounds (all()), so a scene that gives its grenades a blast does not wait for it.
engine::AudioClipRef lazy(const char* name, engine::AudioClipRef (*make)()) {
  return std::make_shared<const engine::AudioClip>(name, make);
}

engine::AudioClipRef swing() {
  // A local static is initialised once even if two threads arrive together, so all callers share
  // this clip.
  static const engine::AudioClipRef clip = lazy("swing", make_swing);
  return clip;
}
engine::AudioClipRef toss() {
  static const engine::AudioClipRef clip = lazy("toss", make_toss);
  return clip;
}
engine::AudioClipRef explosion() {
  static const engine::AudioClipRef clip = lazy("explosion", make_explosion);
  return clip;
}
engine::AudioClipRef refused() {
  static const engine::AudioClipRef clip = lazy("refused", make_refused);
  return clip;
}

std::vector<engine::AudioClipRef> all() { return {refused(), swing(), toss(), explosion()}; }

}  // namespace content::sounds
