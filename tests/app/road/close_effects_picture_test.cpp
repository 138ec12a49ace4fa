// The effects a player meets up close, drawn through OpenGL on the real mission: a grenade's
// blast in its first frames and a zombie shot at arm's length. Needs a display (tools/run-tests
// gives it a virtual one); without one it is skipped. With REVENANT_SHOTS_DIR set, each picture
// is written there as a PNG to be looked at.
#include <gtest/gtest.h>

#include "support/mission_window.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/platform/window.h"
#include "engine/render/effects.h"
#include "engine/render/image.h"
#include "support/picture.h"

namespace road {
namespace {

class CloseEffectsPicture : public MissionWindow {
 protected:
  // Share of the picture's pixels in a block (top-left origin) that are dark red, as blood is.
  static float bloody(const engine::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0, red = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        const engine::Color c = img.pixel(x, y);
        red += c.r > 0.12f && c.r > 2.2f * c.g && c.r > 2.2f * c.b;
        ++n;
      }
    return static_cast<float>(red) / static_cast<float>(std::max(n, 1));
  }
  engine::Effects& fx() { return engine_.system<engine::Effects>(); }
};

TEST_F(CloseEffectsPicture, AShotAtArmsLengthLeavesTheViewReadable) {
  enter({.weapon1 = "AR15", .rounds1 = 30});
  seconds(4);  // the start card has gone
  tap("WeaponButton");
  const engine::Transform& eye = engine::Camera::main(engine_)->transform();
  game::ZombieEnemy& z = zombie(0);
  engine::Vec3 close = eye.position() + eye.forward() * 0.8f;
  close.y = engine_.find_with_tag("Player")->transform().position().y;
  z.object().get_component<engine::NavMeshAgent>()->warp(close);
  frames(2);
  fx().clear();
  tap("FireButton");
  ASSERT_GT(fx().made(engine::EffectKind::blood), 0u) << "the shot missed the zombie";
  // The puff at its widest, a few frames on.
  frames(4);
  const engine::Image hit = shot("point-blank-hit");
  EXPECT_LT(bloody(hit, 0, 0, 1280, 720), 0.1f) << "the blood covers the screen";

  // The same shot from a few steps back: the puff at its full size.
  engine::Vec3 back = eye.position() + eye.forward() * 5.0f;
  back.y = close.y;
  z.object().get_component<engine::NavMeshAgent>()->warp(back);
  z.health = 1000;
  seconds(0.5);
  tap("FireButton");
  frames(4);
  shot("ordinary-range-hit");
}

TEST_F(CloseEffectsPicture, ABlastReadsAsOneExplosionFromItsFirstFrame) {
  enter({.weapon1 = "AR15", .rounds1 = 30, .items = {"Grenade"}});
  seconds(4);
  look_down(60);
  tap("GrenadeButton");
  tap("FireButton");
  ASSERT_TRUE(run_until([&] { return fx().made(engine::EffectKind::fire) > 0; }, 6)) << "no blast";
  shot("blast-frame-1");
  frames(2);
  shot("blast-frame-3");
  frames(5);
  shot("blast-frame-8");
  frames(22);
  shot("blast-frame-30");  // the smoke after the fire
}

}  // namespace
}  // namespace road
