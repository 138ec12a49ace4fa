#pragma once
// Animation clips are data: keyframed tracks on properties of the animated object or of its
// children, events at given times, and root motion.
//
//   auto clip = std::make_shared<AnimationClip>();
//   clip->name = "fadein";
//   clip->tracks.push_back(Track::floats("Overlay", AnimProperty::graphic_alpha, {{0, 0}, {1, 1}}));
//   clip->events.push_back({0.5f, "FightHit"});
//
// Tracks interpolate linearly between keys and hold the first / last key outside them; the
// `active` property (and any track marked step) jumps from key to key instead.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class AnimProperty {
  active,              // x >= 0.5: the target object is active
  local_position,      // xyz [Units: m] (for interface elements, use anchored_position)
  local_euler,         // xyz [Units: degrees] applied z, then x, then y
  local_scale,         // xyz
  graphic_alpha,       // x: alpha of the first interface graphic (image, text, raw image)
  graphic_color,       // xyzw: colour of that graphic
  canvas_group_alpha,  // x: alpha of the target's canvas group
  anchored_position,   // xy [Units: canvas units] of the target's RectTransform
  size_delta,          // xy [Units: canvas units] of the target's RectTransform
  image_fill,          // x: fill amount of the target's image
};

// How many of a key's components a property uses (1 to 4).
int property_width(AnimProperty p);

struct Keyframe {
  float time = 0;       // [Units: s] from the clip's start
  Vec4 value{0, 0, 0, 0};
};

struct Track {
  std::string path;     // child path from the animator's object ("" the object itself, "A/B")
  AnimProperty property = AnimProperty::local_position;
  std::vector<Keyframe> keys;  // in time order
  bool step = false;    // hold each key until the next (always so for `active`)

  Vec4 sample(float t) const;

  static Track floats(std::string path, AnimProperty p, std::initializer_list<std::pair<float, float>> keys);
  static Track vectors(std::string path, AnimProperty p, std::initializer_list<std::pair<float, Vec3>> keys);
  static Track colors(std::string path, AnimProperty p, std::initializer_list<std::pair<float, Color>> keys);
};

// An event calls on_animation_event(name) on the components of the animator's object when the
// playhead passes `time`, once per pass of the clip.
struct AnimationEvent {
  float time = 0;       // [Units: s] [Limit: 0..length]
  std::string name;
};

// The root's placement over the clip, in the animated object's own frame (z forward), relative
// to the clip's start. Each frame the animator hands on the change between the last sample and
// this one.
struct RootKey {
  float time = 0;       // [Units: s]
  Vec3 position{0, 0, 0};  // [Units: m]
  float yaw = 0;        // [Units: degrees] about the up axis, positive turns toward +x
};

struct AnimationClip {
  std::string name;
  // [Units: s] Negative: the time of the last key, event or root key (0 for an empty clip).
  float length = -1;
  bool looping = false;
  std::vector<Track> tracks;
  std::vector<AnimationEvent> events;
  std::vector<RootKey> root_motion;  // empty: the clip moves nothing

  float duration() const;
  // Root placement at time t within one pass (clamped to the clip).
  RootKey sample_root(float t) const;

  // Root motion of a steady walk: `velocity` in the object's frame and `turn_rate` over `length`.
  void set_constant_root_motion(Vec3 velocity, float turn_rate_degrees = 0);
};

using ClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace engine
