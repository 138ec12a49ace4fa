// The engine's mixer rendering what the sound device asks for: a device buffer of 1024 frames
// with a crowd of voices playing, the limiter working. A device at 44.1 kHz asks for one such
// buffer every 23 ms, so the time per buffer is the share of one core the game's sound takes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_effects.h"
#include "engine/audio/synth.h"

namespace {

void BM_MixerBuffer(benchmark::State& state) {
  engine::Mixer mixer(44100);
  const int voices = static_cast<int>(state.range(0));
  const engine::AudioClipRef clips[] = {engine::sfx::roar(engine::sfx::Voice::walker), engine::sfx::groan(engine::sfx::Voice::runner, 0),
                                        engine::sfx::shot(engine::sfx::Gun::rifle), engine::sfx::music_tense()};
  for (int i = 0; i < voices; ++i) {
    engine::VoiceParams p;
    p.loop = true;  // they keep playing however long the benchmark runs
    p.pan = static_cast<float>(i % 9) / 4 - 1;
    p.pitch = 0.9f + 0.02f * static_cast<float>(i % 10);
    mixer.play(clips[i % 4], p);
  }
  std::vector<float> buffer(2 * 1024);
  for (auto _ : state) {
    mixer.render(buffer.data(), 1024);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["voices"] = mixer.voice_count();
  state.counters["buffers/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerBuffer)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// A music loop's worth of synthesis: what the first scene with music pays once.
void BM_SynthesiseMusicLoop(benchmark::State& state) {
  for (auto _ : state) {
    engine::synth::Sound s(12);
    for (int i = 0; i < 4; ++i)
      s.add(engine::synth::Tone{engine::synth::Wave::saw, 73, 73, 3.0f * static_cast<float>(i), 5.5f,
                                engine::synth::Envelope{1.5f, 1.5f, 0.8f}, 0.3f});
    s.add(engine::synth::Noise{0, 12, engine::synth::Envelope{0.5f, 10, 1}, 0.2f, 3000, 500, 100, 7});
    benchmark::DoNotOptimize(s.lowpass(3000).fold_loop(10).samples().data());
  }
}
BENCHMARK(BM_SynthesiseMusicLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
