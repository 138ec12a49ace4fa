/*
 * Builds the game's short bursts and ages what they leave behind. Each burst function fills in
 * sprites, a streak or a light with fixed looks and some random spread, then passes them through
 * an add() overload, which turns away unusable values and keeps the lists within their caps. Once
 * a frame animate_stage() hands the frame's time step to advance(), which moves, ages and then
 * removes entries. The renderer and tests read the same lists through the const accessors, so a
 * reference into them holds only until the next add, advance or clear.
 */
#include "engine/render/effects.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Adds `item` to a bounded list; when it is full, the one nearest its end makes room.
template <class T>
bool bounded_add(std::vector<T>& list, std::size_t cap, const T& item) {
  // Written as a negated test so that a NaN life is refused too. An endless or NaN life would
  // never meet the age test in drop_finished and would hold its place in the list.
  if (!(item.life > 0) || !std::isfinite(item.life)) return false;
  if (list.size() < cap) {
    list.push_back(item);
    return true;
  }
  // Age is compared as a share of life, not in seconds: a 0.07 s flash at 0.035 s (0.5) gives way
  // before 3 s smoke at 1 s (0.33). The newcomer is written over it in place, so the list keeps
  // its length and its order is not one of age.
  auto oldest = std::max_element(list.begin(), list.end(),
                                 [](const T& a, const T& b) { return a.progress() < b.progress(); });
  *oldest = item;
  return true;
}

// Removes entries whose age has reached their life and keeps the others in order. An entry with
// exactly age == life goes, as its progress is already 1.
template <class T>
void drop_finished(std::vector<T>& list) {
  std::erase_if(list, [](const T& t) { return t.age >= t.life; });
}

// Dividing by a length near zero would give infinite or NaN directions, so such input takes the
// fallback. A NaN length fails the first comparison and ends there as well.
Vec3 safe_normal(Vec3 n, Vec3 fallback) {
  const float len = glm::length(n);
  return len > 1e-5f && std::isfinite(len) ? n / len : fallback;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// With a bound of 0.25, a sprite 0.5 m across seen from 1 m is cut to 0.25 m; from 2 m outward it
// has its full size. The current size is bounded, so a growing puff may reach the limit partway
// through its life.
float EffectSprite::size_seen_from(Vec3 eye) const {
  const float drawn = current_size();
  if (!(near_bound > 0)) return drawn;
  return std::min(drawn, near_bound * glm::length(position - eye));
}

Effects::Effects(Engine& engine) : engine_(engine) {
  sprites_.reserve(256);
  streaks_.reserve(32);
}

void Effects::animate_stage() { advance(engine_.time().delta()); }

void Effects::scene_replaced(Scene& /*now_running*/) { clear(); }

void Effects::clear() {
  sprites_.clear();
  streaks_.clear();
  lights_.clear();
  // The tallies restart with the lists, so made() counts from the last scene change or explicit
  // clear.
  made_.fill(0);
}

// Drag and gravity change the velocity first, and the new velocity then moves the sprite. Removal
// waits until everything has aged, so no list shrinks while it is being walked.
void Effects::advance(float dt) {
  // A frozen game gives a step of 0 and changes nothing; a negative or NaN step is refused the
  // same way.
  if (!(dt > 0)) return;
  for (EffectSprite& s : sprites_) {
    s.age += dt;
    // The floor at 0 matters on long frames: drag 3 over 0.5 s gives 1 - 1.5 = -0.5, which would
    // throw the sprite backwards. Clamped, it just stops.
    s.velocity *= std::max(0.0f, 1 - s.drag * dt);
    s.velocity.y -= s.gravity * dt;
    s.position += s.velocity * dt;
  }
  for (EffectStreak& s : streaks_) {
    s.age += dt;
    s.from += s.velocity * dt;
    s.to += s.velocity * dt;
  }
  for (EffectLight& l : lights_) l.age += dt;
  drop_finished(sprites_);
  drop_finished(streaks_);
  drop_finished(lights_);
}

// One bad coordinate would spread through every later step of the motion, so it is stopped here.
// The tally rises only when the sprite was really stored, and it is indexed by kind: made_ needs
// one slot per EffectKind value, so a new kind means a longer array.
void Effects::add(const EffectSprite& s) {
  if (finite(s.position) && finite(s.velocity) && bounded_add(sprites_, kMaxSprites, s)) ++made_[static_cast<std::size_t>(s.kind)];
}
void Effects::add(const EffectStreak& s) {
  if (finite(s.from) && finite(s.to) && bounded_add(streaks_, kMaxStreaks, s)) ++made_[static_cast<std::size_t>(s.kind)];
}
void Effects::add(const EffectLight& l) {
  if (finite(l.position)) bounded_add(lights_, kMaxLights, l);
}

// Adds each comparison as 0 or 1 over both lists, since a kind may appear as sprites or as
// streaks. Lights carry no kind and are not counted.
std::size_t Effects::count(EffectKind kind) const {
  std::size_t n = 0;
  for (const EffectSprite& s : sprites_) n += s.kind == kind;
  for (const EffectStreak& s : streaks_) n += s.kind == kind;
  return n;
}

// Core, blooms and light share a life of 0.07 s, so the flash and its glow on the walls end
// together. A direction without usable length falls back to kForward.
void Effects::muzzle_flash(Vec3 at, Vec3 direction) {
  const Vec3 d = safe_normal(direction, kForward);
  // A bright core and two smaller blooms ahead of it, gone within a few frames.
  EffectSprite core;
  core.kind = EffectKind::flash;
  core.position = at;
  core.color = {1.0f, 0.9f, 0.6f, 1};
  core.end_color = {1.0f, 0.5f, 0.15f, 0};
  core.size = 0.3f;
  core.end_size = 0.4f;
  core.life = 0.07f;
  add(core);
  for (int i = 1; i <= 2; ++i) {
    EffectSprite bloom = core;
    bloom.position = at + d * (0.09f * static_cast<float>(i));
    // The blooms shrink along the barrel: 0.3 * 0.55 = 0.165 m for the first and 0.3 * 0.35 =
    // 0.105 m for the second, each plus up to 0.04 m so that shots differ.
    bloom.size = core.size * (0.75f - 0.2f * static_cast<float>(i)) + rng_.range(0.0f, 0.04f);
    bloom.end_size = bloom.size * 1.3f;
    add(bloom);
  }
  add(EffectLight{at + d * 0.2f, {2.6f, 1.9f, 1.0f}, 7, 0.07f, 0});
}

// The streak spans the whole path at once and gets no velocity: it stays where it is and fades
// over 0.08 s.
void Effects::tracer(Vec3 from, Vec3 to) {
  EffectStreak t;
  t.kind = EffectKind::tracer;
  t.from = from;
  t.to = to;
  t.color = {1.0f, 0.85f, 0.55f, 0.9f};
  t.end_color = {1.0f, 0.6f, 0.25f, 0};
  t.width = 0.025f;
  t.life = 0.08f;
  add(t);
}

void Effects::blood_puff(Vec3 at, Vec3 normal) {
  const Vec3 n = safe_normal(normal, kUp);
  // A dark red mist that swells and sinks, and a spray of drops that falls.
  for (int i = 0; i < 7; ++i) {
    EffectSprite s;
    s.kind = EffectKind::blood;
    s.blend = EffectBlend::alpha;
    // Starts a little off the surface along the normal, so the sprites do not begin inside what
    // was hit.
    s.position = at + n * 0.04f;
    s.velocity = n * rng_.range(0.4f, 1.2f) + rng_.inside_unit_sphere() * 0.7f;
    s.gravity = 2.5f;
    s.drag = 3;
    s.color = {0.5f + rng_.range(0.0f, 0.12f), 0.02f, 0.02f, 0.9f};
    s.end_color = {0.28f, 0.0f, 0.0f, 0};
    s.size = rng_.range(0.14f, 0.24f);
    s.end_size = s.size * 2.8f;
    s.life = rng_.range(0.35f, 0.6f);
    s.near_bound = kImpactNearBound;
    add(s);
  }
  for (int i = 0; i < 8; ++i) {
    EffectSprite d;
    d.kind = EffectKind::blood;
    d.blend = EffectBlend::alpha;
    d.position = at + n * 0.03f;
    // No drag is set for the drops, so they keep their speed and fall in an arc, while the mist
    // above is slowed quickly by a drag of 3.
    d.velocity = n * rng_.range(1.5f, 3.5f) + rng_.inside_unit_sphere() * 1.8f + kUp * 0.8f;
    d.gravity = 9.8f;
    d.color = {0.45f, 0.0f, 0.0f, 1};
    d.end_color = {0.3f, 0.0f, 0.0f, 0.6f};
    d.size = rng_.range(0.025f, 0.05f);
    d.end_size = d.size;
    d.life = rng_.range(0.4f, 0.7f);
    d.near_bound = kImpactNearBound;
    add(d);
  }
}

void Effects::dust_puff(Vec3 at, Vec3 normal, Color surface) {
  const Vec3 n = safe_normal(normal, kUp);
  // Dust in the wall's own colour, a little paler, and a few hot chips.
  const Color pale = lerp(surface, Color{0.75f, 0.72f, 0.66f, 1}, 0.45f);
  for (int i = 0; i < 6; ++i) {
    EffectSprite s;
    s.kind = EffectKind::dust;
    s.blend = EffectBlend::alpha;
    s.position = at + n * 0.05f;
    s.velocity = n * rng_.range(0.6f, 1.6f) + rng_.inside_unit_sphere() * 0.5f;
    s.gravity = 0.6f;
    s.drag = 2.5f;
    // Pale lies 45% of the way to the dust tone: a red of 0.2 becomes 0.2 + 0.55 * 0.45 = 0.4475.
    // Alpha is set by hand, so the surface's own alpha has no effect.
    s.color = {pale.r, pale.g, pale.b, 0.75f};
    s.end_color = {pale.r, pale.g, pale.b, 0};
    s.size = rng_.range(0.08f, 0.14f);
    s.end_size = s.size * 4.5f;
    s.life = rng_.range(0.6f, 1.0f);
    s.near_bound = kImpactNearBound;
    add(s);
  }
  for (int i = 0; i < 5; ++i) {
    EffectSprite c;
    c.kind = EffectKind::debris;
    c.blend = EffectBlend::alpha;
    c.position = at + n * 0.03f;
    c.velocity = n * rng_.range(1.5f, 3.0f) + rng_.inside_unit_sphere() * 1.5f;
    c.gravity = 9.8f;
    c.color = {surface.r * 0.6f, surface.g * 0.6f, surface.b * 0.6f, 1};
    c.end_color = c.color;
    c.size = c.end_size = rng_.range(0.02f, 0.04f);
    c.life = rng_.range(0.35f, 0.6f);
    c.near_bound = kImpactNearBound;
    add(c);
  }
  EffectSprite spark;
  spark.kind = EffectKind::spark;
  spark.position = at + n * 0.02f;
  spark.color = {1, 0.85f, 0.5f, 1};
  spark.end_color = {1, 0.4f, 0.1f, 0};
  spark.size = 0.1f;
  spark.end_size = 0.04f;
  spark.life = 0.08f;
  spark.near_bound = kImpactNearBound;
  add(spark);
}

void Effects::explosion(Vec3 at, float radius) {
  // A non-finite radius has to be replaced before the clamp, because std::clamp hands a NaN
  // straight back. The limits keep a tiny blast visible and a huge one from filling the world.
  radius = std::clamp(std::isfinite(radius) ? radius : 4.0f, 0.5f, 30.0f);
  // Scales distances and speeds but not lifetimes: a 10 m blast has k = 2, so its flash grows from
  // 5 m to 12 m in the same 0.22 s.
  const float k = radius / 5.0f;  // tuned for a 5 m blast
  EffectSprite flash;
  flash.kind = EffectKind::flash;
  flash.position = at + kUp * 0.6f;
  flash.color = {1, 0.95f, 0.8f, 1};
  flash.end_color = {1, 0.55f, 0.15f, 0};
  flash.size = 2.5f * k;
  flash.end_size = 6.0f * k;
  flash.life = 0.22f;
  add(flash);
  // A ball of fire that rolls outward and up, burning out from yellow to deep red.
  for (int i = 0; i < 26; ++i) {
    EffectSprite f;
    f.kind = EffectKind::fire;
    Vec3 dir = rng_.inside_unit_sphere();
    // Folds the lower half of the sphere upward and lifts it by 0.2, so no fire starts out into
    // the ground.
    dir.y = std::abs(dir.y) * 0.8f + 0.2f;
    f.position = at + kUp * 0.4f + dir * (0.3f * k);
    f.velocity = dir * rng_.range(3.0f, 7.0f) * k;
    f.drag = 3.5f;
    f.gravity = -1.5f;  // hot gas rises
    f.color = {1, rng_.range(0.55f, 0.8f), 0.2f, 1};
    f.end_color = {0.5f, 0.08f, 0.02f, 0};
    f.size = rng_.range(1.2f, 2.0f) * k;
    f.end_size = f.size * 2.4f;
    f.life = rng_.range(0.55f, 0.95f);
    add(f);
  }
  // Sparks thrown far, falling.
  for (int i = 0; i < 26; ++i) {
    EffectSprite s;
    s.kind = EffectKind::spark;
    Vec3 dir = rng_.inside_unit_sphere();
    dir.y = std::abs(dir.y) + 0.25f;
    s.position = at + kUp * 0.3f;
    // Normalising makes the random range alone decide the speed; a raw point in the sphere would
    // also vary it by its distance from the centre.
    s.velocity = safe_normal(dir, kUp) * rng_.range(7.0f, 14.0f) * k;
    s.gravity = 9.8f;
    s.drag = 0.6f;
    s.color = {1, 0.8f, 0.4f, 1};
    s.end_color = {1, 0.3f, 0.05f, 0};
    s.size = rng_.range(0.06f, 0.12f);
    s.end_size = 0.03f;
    s.life = rng_.range(0.5f, 1.1f);
    add(s);
  }
  // Dirt and bits of street thrown up and raining down.
  for (int i = 0; i < 16; ++i) {
    EffectSprite d;
    d.kind = EffectKind::debris;
    d.blend = EffectBlend::alpha;
    Vec3 dir = rng_.inside_unit_sphere();
    dir.y = std::abs(dir.y) + 0.6f;
    d.position = at + kUp * 0.2f;
    d.velocity = safe_normal(dir, kUp) * rng_.range(5.0f, 10.0f) * k;
    d.gravity = 12;
    d.color = d.end_color = {0.12f, 0.1f, 0.08f, 1};
    d.size = d.end_size = rng_.range(0.06f, 0.14f);
    d.life = rng_.range(0.9f, 1.4f);
    add(d);
  }
  // Black smoke that climbs and spreads after the fire.
  for (int i = 0; i < 18; ++i) {
    EffectSprite s;
    s.kind = EffectKind::smoke;
    s.blend = EffectBlend::alpha;
    Vec3 dir = rng_.inside_unit_sphere();
    dir.y = std::abs(dir.y);
    s.position = at + kUp * 0.8f + dir * (0.8f * k);
    // The outward push grows with the blast, but the climb does not: smoke of a small blast rises
    // as fast as that of a big one.
    s.velocity = dir * rng_.range(0.8f, 2.0f) * k + kUp * rng_.range(0.8f, 1.8f);
    s.drag = 0.8f;
    // Sooty at first, paling as it thins, so it reads on a dark street and a pale sky alike.
    const float g = rng_.range(0.16f, 0.26f);
    s.color = {g, g * 0.95f, g * 0.9f, 0.9f};
    s.end_color = {g + 0.3f, g + 0.29f, g + 0.27f, 0};
    s.size = rng_.range(1.8f, 2.8f) * k;
    s.end_size = s.size * 2.6f;
    s.life = rng_.range(2.2f, 3.4f);
    add(s);
  }
  // The fixed 4 m keeps small blasts lighting their surroundings: a 5 m radius reaches 20 m, a 0.5
  // m one still 5.6 m.
  add(EffectLight{at + kUp * 1.0f, {9.0f, 5.5f, 2.2f}, 16 * k + 4, 0.5f, 0});
}

}  // namespace engine
