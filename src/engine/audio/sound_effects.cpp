#include "engine/audio/sound_effects.h"

#include "engine/audio/synth.h"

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
  return s.saturate(2.6f).lowpass(2600).normalize(0.9f).make("roar");
}

AudioClipRef make_strike() {
  Sound s(0.28f);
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

}  // namespace

AudioClipRef roar() {
  static const AudioClipRef clip = make_roar();
  return clip;
}
AudioClipRef strike() {
  static const AudioClipRef clip = make_strike();
  return clip;
}
AudioClipRef shot() {
  static const AudioClipRef clip = make_shot();
  return clip;
}
AudioClipRef reload() {
  static const AudioClipRef clip = make_reload();
  return clip;
}
AudioClipRef click() {
  static const AudioClipRef clip = make_click();
  return clip;
}
AudioClipRef pickup() {
  static const AudioClipRef clip = make_pickup();
  return clip;
}
AudioClipRef inventory_open() {
  static const AudioClipRef clip = make_inventory_open();
  return clip;
}

}  // namespace engine::sfx
