#pragma once
// Short-lived things drawn in the world that are no scene objects: sparks, puffs of blood and
// dust, muzzle flashes, tracers, the fire and smoke of a blast. Each is a camera-facing sprite
// (a soft round spot) or a streak between two points, with a colour and size that run from a
// start to an end value over its life. They age on game time (they hang still while the game is
// frozen) and go when their life is over; a scene change clears them.
//
// Everything here is plain data, so tests see what a shot left without a window; the renderer
// draws it additively or alpha-blended after the scene's own transparent surfaces.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/util/random.h"

namespace engine {

enum class EffectBlend { additive, alpha };

// What kind of burst a sprite or streak came from, for tests and the debug overlay.
enum class EffectKind { spark, blood, dust, flash, tracer, fire, smoke, debris };

struct EffectSprite {
  EffectKind kind = EffectKind::spark;
  EffectBlend blend = EffectBlend::additive;
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};  // [Units: m/s]
  float gravity = 0;       // [Units: m/s²] pulls down
  float drag = 0;          // [Units: 1/s] share of the speed lost per second
  Color color{1, 1, 1, 1};
  Color end_color{1, 1, 1, 0};
  float size = 0.1f;       // [Units: m] across
  float end_size = 0.1f;
  float life = 0.5f;       // [Units: s] [Limit: > 0]
  float age = 0;
  // The widest it may look, as metres across per metre from the eye: nearer than that it is
  // drawn smaller, so a puff in the player's face never hides the view. 0: no bound.
  float near_bound = 0;    // [Limit: >= 0]

  float progress() const { return life > 0 ? clamp01(age / life) : 1.0f; }
  Color current_color() const { return lerp(color, end_color, progress()); }
  float current_size() const { return size + (end_size - size) * progress(); }
  // Its size as drawn for an eye at `eye`.
  float size_seen_from(Vec3 eye) const;
};

// A light that goes out over its life: the flash of a shot, the glow of a blast.
struct EffectLight {
  Vec3 position{0, 0, 0};
  Vec3 color{1, 1, 1};  // colour × intensity at the start
  float range = 6;      // [Units: m]
  float life = 0.1f;    // [Units: s] [Limit: > 0]
  float age = 0;

  float progress() const { return life > 0 ? clamp01(age / life) : 1.0f; }
  Vec3 current_color() const { return color * (1 - progress()); }
};

struct EffectStreak {
  EffectKind kind = EffectKind::tracer;
  EffectBlend blend = EffectBlend::additive;
  Vec3 from{0, 0, 0}, to{0, 0, 0};
  Vec3 velocity{0, 0, 0};  // both ends move with it
  Color color{1, 1, 1, 1};
  Color end_color{1, 1, 1, 0};
  float width = 0.02f;  // [Units: m]
  float life = 0.1f;    // [Units: s] [Limit: > 0]
  float age = 0;

  float progress() const { return life > 0 ? clamp01(age / life) : 1.0f; }
  Color current_color() const { return lerp(color, end_color, progress()); }
};

class Effects : public System {
 public:
  // Bounds on what is alive at once: past them the oldest make room, so a long fight never
  // grows the lists or the renderer's buffers.
  static constexpr std::size_t kMaxSprites = 1500;
  static constexpr std::size_t kMaxStreaks = 96;
  static constexpr std::size_t kMaxLights = 8;
  // An impact's sprites look at most about 14 degrees across: a fifth of the view's height.
  static constexpr float kImpactNearBound = 0.25f;

  explicit Effects(Engine& engine);

  void animate_stage() override;
  void scene_replaced(Scene& now_running) override;

  // Ages everything by `dt` seconds and drops what is over.
  void advance(float dt);
  void clear();

  void add(const EffectSprite& s);
  void add(const EffectStreak& s);
  void add(const EffectLight& l);

  // --- the bursts the game uses ---
  // `direction` is the way the muzzle points; `normal` the hit surface's, facing the shooter.
  void muzzle_flash(Vec3 at, Vec3 direction);
  void tracer(Vec3 from, Vec3 to);
  // Their sprites keep to kImpactNearBound, so a hit at arm's length stays readable.
  void blood_puff(Vec3 at, Vec3 normal);
  void dust_puff(Vec3 at, Vec3 normal, Color surface);
  void explosion(Vec3 at, float radius);

  const std::vector<EffectSprite>& sprites() const { return sprites_; }
  const std::vector<EffectStreak>& streaks() const { return streaks_; }
  const std::vector<EffectLight>& lights() const { return lights_; }
  std::size_t count(EffectKind kind) const;  // alive now
  // Made since the last clear(), gone or not: a flash lives for a few frames only.
  std::size_t made(EffectKind kind) const { return made_[static_cast<std::size_t>(kind)]; }

 private:
  Engine& engine_;
  Random rng_{0x5eed};  // its own stream: effects never shift the game's random draws
  std::vector<EffectSprite> sprites_;
  std::vector<EffectStreak> streaks_;
  std::vector<EffectLight> lights_;
  std::array<std::size_t, 8> made_{};
};

}  // namespace engine
