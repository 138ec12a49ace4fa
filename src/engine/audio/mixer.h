#pragma once
// The engine's own mixer: voices of mono clips summed into interleaved stereo float frames.
// The sum goes through a bus gain that leaves headroom, then the master volume, then a
// look-ahead limiter, so a street full of sounds gets quieter instead of clipping: no sample
// leaves it at or above kCeiling.
//
// It renders only when asked. The sound device pulls frames from it (engine/platform), and
// without a device advance() renders the time that went by, keeping what it rendered when
// recording is on, so a headless run can be listened to and tests can assert on samples.
//
// Changes of a voice's volume or pan glide over a few milliseconds and a stopped voice fades
// out briefly, so neither clicks.
#include <cstddef>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class Mixer : public AudioBackend {
 public:
  static constexpr int kDefaultVoices = 64;
  // A lone voice at full volume in the middle peaks near 0.95 × 0.71 (the pan law) × this.
  static constexpr float kBusGain = 0.8f;
  static constexpr float kCeiling = 0.89f;  // ≈ −1 dB of full scale
  static constexpr float kThreshold = kCeiling * 0.995f;  // where the limiter holds peaks
  static constexpr float kLookahead = 0.002f;  // [Units: s] the limiter sees this far ahead
  static constexpr double kMaxRecording = 600;  // [Units: s] past this a recording stops growing

  // [Limit: sample_rate 8000..192000, max_voices >= 1]
  explicit Mixer(int sample_rate = 44100, int max_voices = kDefaultVoices);

  // A new voice when all are busy takes the place of the quietest, if that one is quieter.
  VoiceId play(const AudioClipRef& clip, const VoiceParams& params) override;
  void update(VoiceId voice, const VoiceParams& params) override;
  void stop(VoiceId voice) override;
  bool is_playing(VoiceId voice) const override;
  void set_master_volume(float volume) override;
  // Renders `seconds` of sound (what a device would have played), kept when recording.
  void advance(double seconds) override;

  // Mixes the next `frames` frames into `out` (2 × frames floats, left then right).
  void render(float* out, std::size_t frames);

  void set_recording(bool on) { recording_on_ = on; }
  // Interleaved stereo frames rendered by advance() while recording.
  const std::vector<float>& recording() const { return recording_; }
  void clear_recording() {
    recording_.clear();
    recording_full_ = false;
  }

  int sample_rate() const { return rate_; }
  int voice_count() const;  // voices playing (not those fading out after a stop)
  // Samples the limiter's last safety clamp had to cut since the mixer was made: 0 unless
  // rounding left a peak a hair over.
  long long clamped_samples() const { return clamped_; }
  // The loudest sample that reached the limiter (after the bus gain and the master volume), and
  // the deepest its gain went: how hard it worked. Reset by reset_meters().
  float input_peak() const { return input_peak_; }
  float lowest_gain() const { return lowest_gain_; }
  void reset_meters() {
    input_peak_ = 0;
    lowest_gain_ = 1;
  }

 private:
  struct Voice {
    VoiceId id = 0;
    AudioClipRef clip;
    double position = 0;  // [Units: clip samples]
    double step = 1;      // clip samples per output frame
    bool loop = false;
    float volume = 0;     // before the pan, for choosing a voice to give up
    float left = 0, right = 0;                // gains now
    float target_left = 0, target_right = 0;  // gains being glided to
    float tone = 1, target_tone = 1;          // the low-pass's per-frame factor (1: open)
    float low = 0;                            // the low-pass's state
    int fade_left = -1;   // frames left of the fade after a stop; −1 while playing
  };
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  void set_targets(Voice& v, const VoiceParams& p) const;
  void limit(float& l, float& r);

  int rate_;
  int max_voices_;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
  float master_ = 1, master_now_ = 1;
  float glide_;      // per-frame factor of the volume and pan glide
  int fade_frames_;  // length of a stop's fade

  // The limiter: a delay line of the look-ahead, the gain each frame needs, and a running
  // minimum of those needs over the frames in the line.
  std::vector<float> delay_;  // interleaved, lookahead_ frames
  std::vector<float> need_;   // per frame in the line
  std::size_t head_ = 0;
  int lookahead_;
  float gain_ = 1;
  float release_;
  long long clamped_ = 0;
  float input_peak_ = 0;
  float lowest_gain_ = 1;

  bool recording_on_ = false;
  std::vector<float> recording_;
  bool recording_full_ = false;
  double owed_ = 0;  // [Units: frames] time advanced but not yet rendered
  std::vector<float> scratch_;
};

}  // namespace engine
