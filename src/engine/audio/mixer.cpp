#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/util/log.h"

namespace engine {

namespace {

constexpr float kHalfPi = 1.57079632679f;
constexpr float kTwoPi = 6.28318530718f;
constexpr float kGlideTime = 0.005f;    // [Units: s] volume and pan changes
constexpr float kFadeTime = 0.004f;     // [Units: s] a stopped voice
constexpr float kReleaseTime = 0.12f;   // [Units: s] the limiter letting go

float per_frame(float seconds, int rate) { return 1 - std::exp(-1 / (seconds * static_cast<float>(rate))); }

}  // namespace

Mixer::Mixer(int sample_rate, int max_voices)
    : rate_(std::clamp(sample_rate, 8000, 192000)),
      max_voices_(std::max(max_voices, 1)),
      glide_(per_frame(kGlideTime, rate_)),
      fade_frames_(std::max(1, static_cast<int>(kFadeTime * static_cast<float>(rate_)))),
      lookahead_(std::max(1, static_cast<int>(kLookahead * static_cast<float>(rate_)))),
      release_(per_frame(kReleaseTime, rate_)) {
  delay_.assign(static_cast<std::size_t>(lookahead_) * 2, 0.0f);
  need_.assign(static_cast<std::size_t>(lookahead_), 1.0f);
  voices_.reserve(static_cast<std::size_t>(max_voices_) * 2);
}

Mixer::Voice* Mixer::find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void Mixer::set_targets(Voice& v, const VoiceParams& p) const {
  v.volume = std::isfinite(p.volume) ? std::clamp(p.volume, 0.0f, 1.0f) : 0.0f;
  const float pan = std::isfinite(p.pan) ? std::clamp(p.pan, -1.0f, 1.0f) : 0.0f;
  // Equal power: a sound keeps its loudness as it moves across.
  const float angle = (pan + 1) * 0.5f * kHalfPi;
  v.target_left = v.volume * std::cos(angle);
  v.target_right = v.volume * std::sin(angle);
  // Muffled, the cutoff falls from the open top towards a dull 1.2 kHz.
  const float muffle = std::isfinite(p.muffle) ? std::clamp(p.muffle, 0.0f, 1.0f) : 0.0f;
  v.target_tone = muffle <= 0 ? 1.0f : 1 - std::exp(-kTwoPi * (1200 + 14000 * (1 - muffle) * (1 - muffle)) / static_cast<float>(rate_));
}

VoiceId Mixer::play(const AudioClipRef& clip, const VoiceParams& params) {
  if (!clip || clip->samples().empty()) return 0;
  Voice v;
  set_targets(v, params);
  if (voice_count() >= max_voices_) {
    Voice* quietest = nullptr;
    for (Voice& o : voices_)
      if (o.fade_left < 0 && (!quietest || o.volume < quietest->volume)) quietest = &o;
    if (!quietest || quietest->volume >= v.volume) return 0;  // the new one would be the quietest
    quietest->fade_left = fade_frames_;
  }
  v.id = next_++;
  v.clip = clip;
  const float pitch = std::isfinite(params.pitch) ? std::clamp(params.pitch, 0.25f, 4.0f) : 1.0f;
  v.step = static_cast<double>(clip->sample_rate()) / rate_ * pitch;
  v.loop = params.loop;
  // A new voice starts at its level: the clip's own attack shapes its start.
  v.left = v.target_left;
  v.right = v.target_right;
  v.tone = v.target_tone;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Mixer::update(VoiceId voice, const VoiceParams& params) {
  if (Voice* v = find(voice); v && v->fade_left < 0) set_targets(*v, params);
}

void Mixer::stop(VoiceId voice) {
  if (Voice* v = find(voice); v && v->fade_left < 0) v->fade_left = fade_frames_;
}

bool Mixer::is_playing(VoiceId voice) const {
  const Voice* v = voice ? find(voice) : nullptr;
  return v && v->fade_left < 0;
}

int Mixer::voice_count() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.fade_left < 0 ? 1 : 0;
  return n;
}

void Mixer::set_master_volume(float volume) { master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

void Mixer::limit(float& l, float& r) {
  // Each frame waits in the line for the look-ahead; the gain falls in a straight line fast
  // enough to be at every waiting frame's need by the time that frame leaves, and rises slowly
  // once none needs it lower.
  const float peak = std::max(std::abs(l), std::abs(r));
  const float need = peak > kThreshold ? kThreshold / peak : 1.0f;
  input_peak_ = std::max(input_peak_, peak);
  const std::size_t n = need_.size();
  const float out_l = delay_[2 * head_], out_r = delay_[2 * head_ + 1], out_need = need_[head_];
  delay_[2 * head_] = l;
  delay_[2 * head_ + 1] = r;
  need_[head_] = need;
  float g = gain_;
  const float lowest = std::min(out_need, *std::min_element(need_.begin(), need_.end()));
  if (lowest >= g) {
    g += (lowest - g) * release_;
  } else {
    float fall = g - out_need;  // due now
    for (std::size_t j = 1; j <= n; ++j) {
      // The frame j places after the one leaving leaves j frames from now; the newest, n.
      const float w = need_[(head_ + j) % n];
      fall = std::max(fall, (g - w) / static_cast<float>(j));
    }
    g -= fall;
  }
  gain_ = g;
  lowest_gain_ = std::min(lowest_gain_, g);
  head_ = (head_ + 1) % n;
  l = out_l * g;
  r = out_r * g;
  // Rounding could leave a hair over: cut it, and count it.
  if (std::abs(l) >= kCeiling || std::abs(r) >= kCeiling) {
    ++clamped_;
    l = std::clamp(l, -kThreshold, kThreshold);
    r = std::clamp(r, -kThreshold, kThreshold);
  }
}

void Mixer::render(float* out, std::size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  for (Voice& v : voices_) {
    const std::vector<float>& s = v.clip->samples();
    const double length = static_cast<double>(s.size());
    for (std::size_t f = 0; f < frames; ++f) {
      if (v.position >= length) {
        if (!v.loop) break;
        v.position = std::fmod(v.position, length);
      }
      const auto i = static_cast<std::size_t>(v.position);
      const auto frac = static_cast<float>(v.position - static_cast<double>(i));
      // Across the seam of a loop the next sample is the first one again.
      const float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
      float x = s[i] + (next - s[i]) * frac;
      v.tone += (v.target_tone - v.tone) * glide_;
      v.low += (x - v.low) * v.tone;
      x = v.low;
      if (v.fade_left >= 0) {
        const float fade = static_cast<float>(v.fade_left) / static_cast<float>(fade_frames_);
        out[2 * f] += x * v.left * fade;
        out[2 * f + 1] += x * v.right * fade;
        if (--v.fade_left < 0) {
          v.position = length;  // done
          v.loop = false;
          break;
        }
      } else {
        v.left += (v.target_left - v.left) * glide_;
        v.right += (v.target_right - v.right) * glide_;
        out[2 * f] += x * v.left;
        out[2 * f + 1] += x * v.right;
      }
      v.position += v.step;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.clip->samples().size()); });

  for (std::size_t f = 0; f < frames; ++f) {
    master_now_ += (master_ - master_now_) * glide_;
    float l = out[2 * f] * kBusGain * master_now_;
    float r = out[2 * f + 1] * kBusGain * master_now_;
    limit(l, r);
    out[2 * f] = l;
    out[2 * f + 1] = r;
  }
}

void Mixer::advance(double seconds) {
  if (!(seconds > 0)) return;
  owed_ += std::min(seconds, 1.0) * rate_;
  const auto frames = static_cast<std::size_t>(owed_);
  if (frames == 0) return;
  owed_ -= static_cast<double>(frames);
  const bool keep = recording_on_ && static_cast<double>(recording_.size()) < kMaxRecording * 2 * rate_;
  if (recording_on_ && !keep && !recording_full_) {
    log::warning("Mixer: the recording is full; later sound is not kept");
    recording_full_ = true;
  }
  if (keep) {
    const std::size_t at = recording_.size();
    recording_.resize(at + frames * 2);
    render(recording_.data() + at, frames);
  } else {
    scratch_.resize(frames * 2);
    render(scratch_.data(), frames);
  }
}

}  // namespace engine
