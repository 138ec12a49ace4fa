/*
 * Samples keyframed tracks and root motion at a given time and works out how long a clip lasts.
 * The static builders widen floats, vectors and colours to the Vec4 that keys hold, so a single
 * sampling routine serves them all. Sampling and the derived length both trust that keys are
 * stored in time order.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/util/log.h"

namespace engine {

int property_width(AnimProperty p) {
  switch (p) {
    case AnimProperty::active:
    case AnimProperty::graphic_alpha:
    case AnimProperty::canvas_group_alpha:
    case AnimProperty::image_fill:
      return 1;
    case AnimProperty::anchored_position:
    case AnimProperty::size_delta:
      return 2;
    case AnimProperty::local_position:
    case AnimProperty::local_euler:
    case AnimProperty::local_scale:
      return 3;
    case AnimProperty::graphic_color:
      return 4;
  }
  return 1;
}

Vec4 Track::sample(float t) const {
  if (keys.empty()) return {0, 0, 0, 0};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The first key after t; keys are few, but zombies play many tracks a frame.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  // The two checks above have dealt with times at or beyond either end, so `it` is neither the
  // first key nor the end, and the key before it exists.
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  if (step || property == AnimProperty::active || b.time <= a.time) return a.value;
  // With keys of 0 at 1 s and 10 at 3 s, a time of 1.5 s gives f = 0.25 and a value of 2.5.
  const float f = (t - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * f;
}

Track Track::floats(std::string path, AnimProperty p, std::initializer_list<std::pair<float, float>> keys) {
  Track t;
  t.path = std::move(path);
  t.property = p;
  for (const auto& [time, v] : keys) t.keys.push_back({time, Vec4(v, 0, 0, 0)});
  return t;
}

Track Track::vectors(std::string path, AnimProperty p, std::initializer_list<std::pair<float, Vec3>> keys) {
  Track t;
  t.path = std::move(path);
  t.property = p;
  for (const auto& [time, v] : keys) t.keys.push_back({time, Vec4(v, 0)});
  return t;
}

Track Track::colors(std::string path, AnimProperty p, std::initializer_list<std::pair<float, Color>> keys) {
  Track t;
  t.path = std::move(path);
  t.property = p;
  for (const auto& [time, c] : keys) t.keys.push_back({time, Vec4(c.r, c.g, c.b, c.a)});
  return t;
}

float AnimationClip::duration() const {
  // A length of 0 counts as given; a negative one asks for the latest time found below. A last key
  // at 1 s and an event at 1.2 s make the clip 1.2 s long.
  if (length >= 0) return length;
  float end = 0;
  for (const Track& t : tracks)
    if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
  for (const AnimationEvent& e : events) end = std::max(end, e.time);
  if (!root_motion.empty()) end = std::max(end, root_motion.back().time);
  return end;
}

RootKey AnimationClip::sample_root(float t) const {
  if (root_motion.empty()) return {};
  // A lone key is caught by this check and the next, which return it with its own time and not t.
  if (t <= root_motion.front().time) return root_motion.front();
  if (t >= root_motion.back().time) return root_motion.back();
  auto it = std::upper_bound(root_motion.begin(), root_motion.end(), t,
                             [](float v, const RootKey& k) { return v < k.time; });
  const RootKey& b = *it;
  const RootKey& a = *(it - 1);
  if (b.time <= a.time) return a;
  const float f = (t - a.time) / (b.time - a.time);
  return {t, a.position + (b.position - a.position) * f, a.yaw + (b.yaw - a.yaw) * f};
}

void AnimationClip::set_constant_root_motion(Vec3 velocity, float turn_rate_degrees) {
  // Without an explicit length this comes from what the clip holds already, so tracks and events
  // have to be added first.
  const float l = duration();
  if (l <= 0) {
    log::warning("Animation clip '" + name + "': root motion needs a length");
    return;
  }
  // Two keys are enough, as sampling between them is linear: 1.5 m/s over 2 s ends 3 m from the
  // start.
  root_motion = {{0, {0, 0, 0}, 0}, {l, velocity * l, turn_rate_degrees * l}};
}

}  // namespace engine
