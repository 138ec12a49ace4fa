#pragma once
// What a grenade leaves where it went off. At its start it sets off the world's explosion
// (engine::Effects: fireball, sparks, thrown dirt, smoke and glow), which is the whole look of
// the game's blast. It can also drive solids of its own: a flash that swells and dies within a
// moment, a light that goes out with it, and a cloud of smoke that grows, rises and thins away.
// Each of those is optional and may be several solids (the object and its children); their
// colours' alpha at start is the most they show. Runs on game time, so the cloud hangs still
// while the game is frozen. Left by a grenade, it also throws for a few frames the bodies the
// blast set loose (see grenade.h).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Light;
class MeshRenderer;
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace kit {

class ExplosionEffect : public engine::Cloneable<ExplosionEffect> {
 public:
  engine::SceneObject* flash = nullptr;  // an additive solid, scaled from its own size
  float flash_time = 0.4f;               // [Units: s]
  float flash_growth = 3;                // scale at the end of the flash
  engine::Light* light = nullptr;
  float light_time = 0.35f;              // [Units: s]
  engine::SceneObject* smoke = nullptr;  // a transparent solid
  float smoke_time = 2.6f;               // [Units: s]
  float smoke_growth = 2.5f;             // scale at the end of the smoke
  float smoke_rise = 2;                  // [Units: m] over smoke_time

  float fireball_radius = 5;             // [Units: m] how far the fire and sparks of the effects reach

  int throw_frames = 3;  // frames after the blast in which loosened bodies are still thrown

  // Set by the grenade: its radius and speed, and the bodies it threw already.
  void throw_loosened(float radius, float speed, std::vector<const engine::Rigidbody*> thrown);

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  float throw_radius_ = 0;
  float throw_speed_ = 0;
  int throws_left_ = 0;
  std::vector<const engine::Rigidbody*> thrown_;
  struct Shade {
    engine::MeshRenderer* renderer;
    engine::Color color;  // as it started
  };
  static std::vector<Shade> shades_of(engine::SceneObject& part);
  static void fade(const std::vector<Shade>& shades, float fraction);
  std::vector<Shade> flash_shades_;
  std::vector<Shade> smoke_shades_;
  engine::Vec3 flash_scale_{1, 1, 1};
  engine::Vec3 smoke_scale_{1, 1, 1};
  engine::Vec3 smoke_position_{0, 0, 0};
  float light_intensity_ = 0;
  float age_ = 0;
};

}  // namespace kit
