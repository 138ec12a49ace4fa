#include "content/mission/enemy_templates.h"

#include <memory>
#include <string>

#include "content/mission/enemy_body.h"
#include "content/mission/mission_level.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/ui/texture.h"
#include "game/enemies/npc_vision.h"
#include "game/enemies/zombie_enemy.h"
#include "game/presentation/mini_map_entity.h"

namespace content::enemies {

using engine::Color;
using engine::Vec3;

//                name           tag              hp   dmg walk run  wand chase atk  atks hit  fov  range anim height upright dog   look
const std::array<Tuning, 6> kTunings{{
    {"ZombieWalker",  "zombiewalker",  100, 10, 0.7f, 1.9f, 0.6f, 0.9f, 3.0f, 1.1f, 0.55f, 100, 30, 1.0f, 1.8f, true, false, false},
    {"ZombieCrawler", "zombiecrawler", 70,  8,  0.4f, 1.1f, 0.6f, 0.9f, 2.8f, 1.3f, 0.6f,  90,  22, 1.0f, 0.7f, false, false, false},
    {"ArmsDealer",    "armsdealer",    150, 14, 0.8f, 2.4f, 0.6f, 0.95f, 3.0f, 0.9f, 0.5f, 120, 36, 1.05f, 1.85f, true, false, true},
    {"ZombieDog",     "zombiedog",     60,  12, 1.2f, 5.2f, 0.6f, 1.0f, 2.4f, 0.6f, 0.45f, 140, 34, 1.0f, 0.9f, true, true, false},
    {"ZombieSoldier", "zombiesoldier", 200, 16, 0.9f, 2.6f, 0.6f, 0.95f, 3.0f, 1.0f, 0.5f, 110, 40, 1.0f, 1.85f, true, false, true},
    {"ZombieRunner",  "zombierunner",  80,  8,  1.0f, 4.4f, 0.6f, 1.0f, 3.0f, 0.7f, 0.5f,  100, 32, 1.25f, 1.8f, true, false, false},
}};

namespace {

using engine::AnimationClip;
using engine::AnimProperty;
using engine::Track;

std::shared_ptr<AnimationClip> clip(std::string name, float length, bool looping) {
  auto c = std::make_shared<AnimationClip>();
  c->name = std::move(name);
  c->length = length;
  c->looping = looping;
  return c;
}

// A limb swinging about its pivot's x axis around `base` by ±`swing` degrees over one pass,
// `phase` 0 or 0.5 of a pass later.
Track swing(std::string path, float base, float swing_deg, float length, float phase) {
  const float a = phase < 0.25f ? swing_deg : -swing_deg;
  return Track::vectors(std::move(path), AnimProperty::local_euler,
                        {{0, {base + a, 0, 0}}, {length / 2, {base - a, 0, 0}}, {length, {base + a, 0, 0}}});
}

// The limbs an animation moves differ by build: four legs for the dog, arms reaching forward
// for the upright ones, pulling arms for the crawler.
void gait(AnimationClip& c, const Tuning& t, float length, float legs, float arms) {
  if (t.is_dog) {
    c.tracks.push_back(swing("Body/LegFL", 0, legs, length, 0));
    c.tracks.push_back(swing("Body/LegFR", 0, legs, length, 0.5f));
    c.tracks.push_back(swing("Body/LegBL", 0, legs, length, 0.5f));
    c.tracks.push_back(swing("Body/LegBR", 0, legs, length, 0));
    return;
  }
  if (!t.is_not_crawling) {
    c.tracks.push_back(swing("Body/ArmL", -70, arms * 2.5f, length, 0));
    c.tracks.push_back(swing("Body/ArmR", -70, arms * 2.5f, length, 0.5f));
    return;
  }
  c.tracks.push_back(swing("Body/LegL", 0, legs, length, 0));
  c.tracks.push_back(swing("Body/LegR", 0, legs, length, 0.5f));
  c.tracks.push_back(swing("Body/ArmL", -80, arms, length, 0.5f));
  c.tracks.push_back(swing("Body/ArmR", -80, arms, length, 0));
}

}  // namespace

engine::ControllerRef controller_for(const Tuning& t) {
  auto idle = clip("idle", 2.0f, true);
  if (t.is_dog)
    idle->tracks.push_back(Track::vectors("Body/Head", AnimProperty::local_euler, {{0, {0, 0, 0}}, {1, {8, 0, 0}}, {2, {0, 0, 0}}}));
  else
    gait(*idle, t, 2.0f, 0, 4);

  const float walk_len = t.is_dog ? 0.6f : 1.1f;
  auto walk = clip("walk", walk_len, true);
  gait(*walk, t, walk_len, 22, 8);
  walk->set_constant_root_motion({0, 0, t.walk_speed});

  const float run_len = t.is_dog ? 0.35f : 0.65f;
  auto run = clip("run", run_len, true);
  gait(*run, t, run_len, 40, 14);
  run->set_constant_root_motion({0, 0, t.run_speed});

  auto attack = clip("attack", t.attack_seconds, false);
  const float hit = t.attack_seconds * t.hit_moment;
  if (t.is_dog) {
    // A lunge: the head snaps forward and down at the bite.
    attack->tracks.push_back(Track::vectors("Body/Head", AnimProperty::local_euler,
                                            {{0, {-25, 0, 0}}, {hit, {30, 0, 0}}, {t.attack_seconds, {0, 0, 0}}}));
  } else {
    for (std::string arm : {"ArmL", "ArmR"})
      attack->tracks.push_back(Track::vectors("Body/" + arm, AnimProperty::local_euler,
                                              {{0, {-80, 0, 0}}, {hit * 0.7f, {-150, 0, 0}}, {hit, {-30, 0, 0}},
                                               {t.attack_seconds, {-80, 0, 0}}}));
  }
  attack->events.push_back({hit, "FightHit"});

  auto c = std::make_shared<engine::AnimatorController>();
  c->name = std::string(t.name);
  c->add_float("Forward");
  c->add_bool("death");
  auto& base = c->add_layer("Base");
  auto& loco = base.add_state("Locomotion");
  loco.blend.parameter = "Forward";
  loco.blend.entries = {{0, idle, 1}, {0.5f, walk, 1}, {0.9f, run, 1}};
  base.add_state("Attack", attack).add_transition("Locomotion").at_exit_time(1).over(0.15f);
  if (t.is_dog) {
    auto die = clip("death", 0.8f, false);
    die->tracks.push_back(Track::vectors("Body", AnimProperty::local_euler, {{0, {0, 0, 0}}, {0.8f, {0, 0, 88}}}));
    die->tracks.push_back(Track::vectors("Body", AnimProperty::local_position,
                                         {{0, {0, 0.55f, 0}}, {0.8f, {0, 0.2f, 0}}}));
    base.add_state("Death", die);
    base.add_any_state_transition("Death").when("death", engine::Condition::is_true).over(0.1f);
  }
  return c;
}

namespace {

struct Palette {
  Color skin, cloth, trousers, accent;
};

using engine::Surface;

// Rotting skin and filthy clothes read apart even where their colours are close.
engine::Material mat(Color c, Surface s) {
  engine::Material m(c);
  m.surface = s;
  return m;
}

// An eye: too small to cast a shadow worth drawing.
engine::Material eye(Color c) {
  engine::Material m(c);
  m.cast_shadows = false;
  return m;
}

// Round parts are cut to their size: a crowd repeats them hundreds of times, and every facet
// is drawn twice (the view and the sun's shadow). Past `far_m` the coarse cut stands in, past
// `distant_m` (0: never) the coarsest, where a head is five pixels; past `gone_m` (0: never) the
// part is too small to see and is not drawn.
struct Cut {
  engine::meshes::Detail near = engine::meshes::Detail::medium;
  engine::meshes::Detail far = engine::meshes::Detail::low;
  float far_m = 18;
  float gone_m = 0;
  float distant_m = 34;
};

engine::SceneObject& round_part(engine::SceneObject& parent, std::string name, engine::PrimitiveShape shape, const engine::Material& m,
                                Vec3 at, Vec3 size, Cut cut = {}) {
  engine::SceneObject& part = engine::add_shape_child(parent, std::move(name), shape, m, at, size);
  auto* r = part.get_component<engine::MeshRenderer>();
  r->mesh = engine::meshes::primitive(shape, cut.near);
  r->far_mesh = engine::meshes::primitive(shape, cut.far);
  r->far_distance = cut.far_m;
  if (cut.distant_m > 0) {
    r->distant_mesh = engine::meshes::primitive(shape, engine::meshes::Detail::tiny);
    r->distant_distance = cut.distant_m;
  }
  r->draw_distance = cut.gone_m;
  return part;
}

// A part a few centimetres deep that reads only close by: it is left out past `gone_m`, where it
// is a pixel or two. Every part drawn costs the rasteriser a copy, however small.
engine::SceneObject& small_part(engine::SceneObject& parent, std::string name, const engine::Material& m, Vec3 at, Vec3 size,
                                float gone_m, Vec3 euler = {0, 0, 0}) {
  engine::SceneObject& part = engine::add_shape_child(parent, std::move(name), engine::PrimitiveShape::box, m, at, size, euler);
  part.get_component<engine::MeshRenderer>()->draw_distance = gone_m;
  return part;
}

// Flush with a bigger part: its shadow falls inside that part's.
engine::Material no_shadow(engine::Material m) {
  m.cast_shadows = false;
  return m;
}

// A zombie farther than this casts no shadow: there it is a smudge of a few texels at the shadow
// picture's faded far end, and a crowd's parts would be drawn a second time for it.
constexpr float kShadowM = 22;

// Eyes are a few centimetres across: a coarse cut, a double pyramid once they are a few
// pixels, and none past where they are one.
constexpr Cut kEyeCut{engine::meshes::Detail::low, engine::meshes::Detail::tiny, 8, 30, 0};

engine::SceneObject& limb(engine::SceneObject& parent, std::string name, Vec3 pivot, Vec3 size, Color c, Surface s,
                         Vec3 pivot_euler = {0, 0, 0}) {
  engine::SceneObject& p = parent.create_child(std::move(name));
  p.transform().set_local_position(pivot);
  p.transform().set_local_euler_angles(pivot_euler);
  engine::add_shape_child(p, "Mesh", engine::PrimitiveShape::box, mat(c, s), {0, -size.y / 2, 0}, size);
  return p;
}

void upright_body(engine::SceneObject& root, const Tuning& t, const Palette& pal, float lean, float bulk) {
  engine::SceneObject& body = root.create_child("Body");
  body.transform().set_local_euler_angles({lean, 0, 0});
  const float s = t.height / 1.8f;
  engine::add_shape_child(body, "Torso", engine::PrimitiveShape::box, mat(pal.cloth, Surface::cloth), {0, 1.18f * s, 0},
                          {0.5f * bulk, 0.66f * s, 0.3f * bulk});
  small_part(body, "Belt", no_shadow(mat(pal.accent, Surface::cloth)), {0, 0.86f * s, 0}, {0.52f * bulk, 0.08f, 0.32f * bulk}, 30);
  engine::SceneObject& head = body.create_child("Head");
  head.transform().set_local_position({0, 1.64f * s, 0.02f});
  round_part(head, "Skull", engine::PrimitiveShape::sphere, mat(pal.skin, Surface::skin), {0, 0, 0}, {0.3f, 0.32f, 0.3f});
  small_part(head, "Jaw", mat(pal.skin * 0.8f, Surface::skin), {0, -0.12f, 0.08f}, {0.16f, 0.08f, 0.12f}, 30);
  for (float x : {-0.07f, 0.07f})
    round_part(head, "Eye", engine::PrimitiveShape::sphere, eye(Color::from_bytes(255, 214, 90)), {x, 0.03f, 0.14f},
               {0.05f, 0.04f, 0.03f}, kEyeCut);
  limb(body, "ArmL", {-0.31f * bulk, 1.46f * s, 0}, {0.13f, 0.62f * s, 0.13f}, pal.skin, Surface::skin, {-80, 0, 0});
  limb(body, "ArmR", {0.31f * bulk, 1.46f * s, 0}, {0.13f, 0.62f * s, 0.13f}, pal.skin, Surface::skin, {-80, 0, 0});
  limb(body, "LegL", {-0.13f, 0.84f * s, 0}, {0.17f, 0.84f * s, 0.18f}, pal.trousers, Surface::cloth);
  limb(body, "LegR", {0.13f, 0.84f * s, 0}, {0.17f, 0.84f * s, 0.18f}, pal.trousers, Surface::cloth);
}

void crawler_body(engine::SceneObject& root, const Palette& pal) {
  engine::SceneObject& body = root.create_child("Body");
  engine::add_shape_child(body, "Torso", engine::PrimitiveShape::box, mat(pal.cloth, Surface::cloth), {0, 0.3f, 0}, {0.48f, 0.28f, 0.8f});
  engine::add_shape_child(body, "Stump", engine::PrimitiveShape::box, mat(pal.trousers, Surface::cloth), {0, 0.24f, -0.52f},
                          {0.38f, 0.2f, 0.3f});
  engine::SceneObject& head = body.create_child("Head");
  head.transform().set_local_position({0, 0.42f, 0.5f});
  round_part(head, "Skull", engine::PrimitiveShape::sphere, mat(pal.skin, Surface::skin), {0, 0, 0}, {0.28f, 0.28f, 0.3f});
  for (float x : {-0.06f, 0.06f})
    round_part(head, "Eye", engine::PrimitiveShape::sphere, eye(Color::from_bytes(255, 120, 60)), {x, 0.03f, 0.14f},
               {0.05f, 0.04f, 0.03f}, kEyeCut);
  limb(body, "ArmL", {-0.28f, 0.36f, 0.3f}, {0.12f, 0.7f, 0.12f}, pal.skin, Surface::skin, {-70, 0, 0});
  limb(body, "ArmR", {0.28f, 0.36f, 0.3f}, {0.12f, 0.7f, 0.12f}, pal.skin, Surface::skin, {-70, 0, 0});
}

void dog_body(engine::SceneObject& root, const Palette& pal) {
  engine::SceneObject& body = root.create_child("Body");
  body.transform().set_local_position({0, 0.55f, 0});
  engine::add_shape_child(body, "Trunk", engine::PrimitiveShape::box, mat(pal.cloth, Surface::skin), {0, 0, 0}, {0.32f, 0.34f, 0.9f});
  small_part(body, "Ribs", no_shadow(mat(pal.skin, Surface::skin)), {0.165f, 0, 0.1f}, {0.02f, 0.22f, 0.4f}, 30);
  small_part(body, "Tail", mat(pal.cloth, Surface::skin), {0, 0.12f, -0.55f}, {0.06f, 0.06f, 0.35f}, 30, {-30, 0, 0});
  engine::SceneObject& head = body.create_child("Head");
  head.transform().set_local_position({0, 0.18f, 0.52f});
  engine::add_shape_child(head, "Skull", engine::PrimitiveShape::box, mat(pal.cloth, Surface::skin), {0, 0, 0}, {0.24f, 0.22f, 0.26f});
  engine::add_shape_child(head, "Snout", engine::PrimitiveShape::box, mat(pal.skin, Surface::skin), {0, -0.04f, 0.2f},
                          {0.14f, 0.12f, 0.2f});
  for (float x : {-0.08f, 0.08f}) {
    small_part(head, "Ear", mat(pal.cloth, Surface::skin), {x, 0.15f, -0.04f}, {0.06f, 0.12f, 0.04f}, 30);
    round_part(head, "Eye", engine::PrimitiveShape::sphere, eye(Color::from_bytes(255, 60, 40)), {x, 0.04f, 0.13f},
               {0.04f, 0.04f, 0.03f}, kEyeCut);
  }
  limb(body, "LegFL", {-0.12f, -0.1f, 0.33f}, {0.09f, 0.45f, 0.09f}, pal.skin, Surface::skin);
  limb(body, "LegFR", {0.12f, -0.1f, 0.33f}, {0.09f, 0.45f, 0.09f}, pal.skin, Surface::skin);
  limb(body, "LegBL", {-0.12f, -0.1f, -0.33f}, {0.1f, 0.45f, 0.1f}, pal.cloth, Surface::skin);
  limb(body, "LegBR", {0.12f, -0.1f, -0.33f}, {0.1f, 0.45f, 0.1f}, pal.cloth, Surface::skin);
}

// Gear that tells the upright kinds apart at a glance.
void soldier_gear(engine::SceneObject& root, const Palette& pal) {
  engine::SceneObject* body = root.find_child("Body");
  engine::SceneObject* head = root.find_child("Body/Head");
  round_part(*head, "Helmet", engine::PrimitiveShape::sphere, mat(pal.accent, Surface::metal), {0, 0.07f, -0.01f},
             {0.36f, 0.2f, 0.38f});
  engine::add_shape_child(*body, "Vest", engine::PrimitiveShape::box, mat(pal.accent, Surface::cloth), {0, 1.2f, 0}, {0.56f, 0.5f, 0.36f});
  engine::add_shape_child(*body, "Pack", engine::PrimitiveShape::box, mat(pal.trousers, Surface::cloth), {0, 1.22f, -0.26f},
                          {0.4f, 0.46f, 0.18f});
}

void dealer_gear(engine::SceneObject& root, const Palette& pal) {
  engine::SceneObject* body = root.find_child("Body");
  engine::SceneObject* head = root.find_child("Body/Head");
  // A brim a hand wider than the head shows its edge close up: the full cut there.
  round_part(*head, "HatBrim", engine::PrimitiveShape::cylinder, mat(pal.accent, Surface::cloth), {0, 0.13f, 0},
             {0.46f, 0.02f, 0.46f}, {engine::meshes::Detail::full, engine::meshes::Detail::low, 18, 0, 0});
  round_part(*head, "HatTop", engine::PrimitiveShape::cylinder, mat(pal.accent, Surface::cloth), {0, 0.22f, 0},
             {0.26f, 0.09f, 0.26f});
  engine::add_shape_child(*body, "Coat", engine::PrimitiveShape::box, mat(pal.cloth * 0.8f, Surface::cloth), {0, 0.92f, 0},
                          {0.6f, 0.9f, 0.36f});
  engine::add_shape_child(*body, "Case", engine::PrimitiveShape::box, mat(Color::from_bytes(60, 48, 34), Surface::wood),
                          {0.42f, 0.72f, 0.05f}, {0.1f, 0.3f, 0.42f});
}

// The minimap's mark for an enemy: a red dot, drawn once and shared.
engine::ui::SpriteRef enemy_icon() {
  static const engine::ui::SpriteRef sprite = [] {
    auto t = std::make_shared<engine::ui::Texture>(16, 16, Color{0, 0, 0, 0});
    t->name = "enemy icon";
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if ((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f) <= 49) t->set_pixel(x, y, Color::from_bytes(220, 50, 40));
    auto sp = std::make_shared<engine::ui::Sprite>();
    sp->name = "enemy";
    sp->texture = t;
    return engine::ui::SpriteRef(sp);
  }();
  return sprite;
}

Palette palette_for(int kind) {
  switch (kind) {
    case 0: return {Color::from_bytes(128, 146, 110), Color::from_bytes(96, 78, 62), Color::from_bytes(58, 60, 70),
                    Color::from_bytes(50, 40, 32)};
    case 1: return {Color::from_bytes(150, 150, 120), Color::from_bytes(110, 60, 50), Color::from_bytes(70, 56, 48),
                    Color::from_bytes(70, 30, 26)};
    case 2: return {Color::from_bytes(170, 150, 128), Color::from_bytes(72, 66, 60), Color::from_bytes(40, 40, 44),
                    Color::from_bytes(34, 30, 28)};
    case 3: return {Color::from_bytes(120, 84, 72), Color::from_bytes(66, 50, 40), Color::from_bytes(66, 50, 40),
                    Color::from_bytes(40, 30, 26)};
    case 4: return {Color::from_bytes(116, 132, 104), Color::from_bytes(82, 92, 62), Color::from_bytes(70, 78, 54),
                    Color::from_bytes(58, 66, 44)};
    default: return {Color::from_bytes(138, 150, 128), Color::from_bytes(150, 36, 32), Color::from_bytes(44, 48, 60),
                     Color::from_bytes(90, 20, 18)};
  }
}

}  // namespace

std::array<engine::SceneObject*, 6> build_templates(engine::SceneObject& parent) {
  std::array<engine::SceneObject*, 6> out{};
  for (int k = 0; k < 6; ++k) {
    const Tuning& t = kTunings[static_cast<std::size_t>(k)];
    engine::SceneObject& root = parent.create_child(std::string(t.name));
    root.tag = std::string(t.tag);
    root.layer = mission_level::kEnemyLayer;
    const Palette pal = palette_for(k);

    if (t.is_dog)
      dog_body(root, pal);
    else if (!t.is_not_crawling)
      crawler_body(root, pal);
    else
      upright_body(root, t, pal, k == 5 ? 14.0f : 4.0f, k == 2 ? 1.15f : (k == 5 ? 0.9f : 1.0f));
    if (k == 4) soldier_gear(root, pal);
    if (k == 2) dealer_gear(root, pal);
    for (engine::MeshRenderer* r : root.get_components_in_children<engine::MeshRenderer>(true))
      r->shadow_distance = kShadowM;

    auto& zombie = root.add_component<game::ZombieEnemy>();
    zombie.health = t.health;
    zombie.maxDamage = t.max_damage;
    // Each kind its own voice, in template order.
    const auto voice = static_cast<engine::sfx::Voice>(k);
    zombie.roar = engine::sfx::roar(voice);
    zombie.attackSounds = {engine::sfx::strike()};
    for (int g = 0; g < engine::sfx::kGroanVariants; ++g) zombie.groans.push_back(engine::sfx::groan(voice, g));
    zombie.deathSound = engine::sfx::death(voice);
    zombie.wanderingSpeed = t.wandering_speed;
    zombie.runSpeed = t.run_agent_speed;
    zombie.attackDistance = t.attack_distance;
    zombie.m_AnimSpeedMultiplier = t.anim_speed;
    // The navigation mesh floats up to a cell height (0.2 m) over the ground it was baked from,
    // and agents stand on the mesh: the ground ray reaches past that.
    zombie.m_GroundCheckDistance = 0.5f;
    zombie.is_not_crawling = t.is_not_crawling;
    zombie.is_dog = t.is_dog;
    zombie.lookAtTarget = t.look_at_target;

    auto& animator = root.add_component<engine::Animator>();
    animator.controller = controller_for(t);
    // Most of a crowd is behind the player or in the fog: its limbs need not be posed there.
    animator.culling = engine::AnimatorCulling::pose_when_seen;
    auto& audio = root.add_component<engine::AudioSource>();
    audio.spatial_blend = 1;
    audio.min_distance = 3;
    audio.max_distance = 60;  // a groan is heard from farther off than the zombie sees
    audio.volume = 0.75f;     // a roar close by as loud as a shot would drown the player's own gun
    auto& icon = root.add_component<game::MiniMapEntity>();
    icon.icon = enemy_icon();
    icon.size = {14, 14};

    engine::SceneObject* head = root.find_child("Body/Head");
    auto& vision = (head ? *head : root).add_component<game::NPCVision>();
    vision.FOV = t.fov;
    vision.detectionRange = t.detection_range;

    add_enemy_body(root, t);
    out[static_cast<std::size_t>(k)] = &root;
  }
  return out;
}

}  // namespace content::enemies
