// The fight's feedback as the player sees it, drawn through OpenGL on the real mission: the hit
// and kill marks on the crosshair, the red edge toward a striker on the left and behind, the
// darkened edges of low health, and a zombie shot dead lying in the street. Needs a display
// (tools/run-tests gives it a virtual one); without one it is skipped. With REVENANT_SHOTS_DIR
// set, each picture is written there as a PNG to be looked at.
#include <gtest/gtest.h>


#include "app/aim_assist.h"
#include "support/mission_window.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/image.h"
#include "support/picture.h"
#include "game/presentation/hit_marker.h"
#include "game/presentation/low_health.h"

namespace road {
namespace {

class FeedbackPicture : public MissionWindow {
 protected:
  // Mean redness (red over the other two) of a block of the picture, top-left origin.
  static float redness(const engine::Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        const engine::Color c = img.pixel(x, y);
        sum += c.r - (c.g + c.b) / 2;
        ++n;
      }
    return static_cast<float>(sum / std::max(n, 1));
  }
  static float brightness(const engine::Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        const engine::Color c = img.pixel(x, y);
        sum += (c.r + c.g + c.b) / 3;
        ++n;
      }
    return static_cast<float>(sum / std::max(n, 1));
  }

  engine::Vec3 player_at() { return engine_.find_with_tag("Player")->transform().position(); }
  void put(game::ZombieEnemy& z, float bearing, float metres) {
    const engine::Transform& eye = engine::Camera::main(engine_)->transform();
    const engine::Vec3 f = glm::normalize(engine::Vec3{eye.forward().x, 0, eye.forward().z});
    const engine::Vec3 right{f.z, 0, -f.x};
    const float a = glm::radians(bearing);
    z.object().get_component<engine::NavMeshAgent>()->warp(player_at() + (f * std::cos(a) + right * std::sin(a)) * metres);
  }
  bool fire_until(const std::function<bool()>& done, double seconds) {
    const engine::Vec2 fire = engine_.find("FireButton")->get_component<engine::ui::RectTransform>()->screen_center();
    auto& in = engine_.system<engine::Input>();
    in.feed_touch(5, engine::TouchAction::down, fire);
    const bool held = run_until(done, seconds);
    in.feed_touch(5, engine::TouchAction::up, fire);
    return held;
  }
  bool struck_from(game::ZombieEnemy& z, float bearing) {
    const int before = vitals().health;
    z.isWorried = true;
    for (int i = 0; i < 90; ++i) {
      put(z, bearing, 1.0f);
      frames(1);
      if (vitals().health < before) return true;
    }
    return false;
  }
};

TEST_F(FeedbackPicture, HitsBlowsAndLowHealthReadOnScreen) {
  engine_.system<app::AimAssist>();
  enter({.weapon1 = "AR15", .rounds1 = 30}, /*mission=*/7);
  ASSERT_GE(mm->created_enemies.size(), 2u);
  game::ZombieEnemy& z = zombie(0);
  game::ZombieEnemy& striker = zombie(1);
  const engine::Vec3 striker_home = striker.transform().position();
  auto* marker = engine_.find_component<game::HitMarker>();
  ASSERT_NE(marker, nullptr);
  tap("WeaponButton");
  put(z, 0, 9);
  frames(2);
  const engine::Image calm = shot("0-calm");

  // One shot that lands: the hit's white ticks round the crosshair.
  ASSERT_TRUE(fire_until([&] { return marker->shown() == game::HitMarker::Shown::hit; }, 3));
  shot("1-hit-marker");
  ASSERT_TRUE(fire_until([&] { return marker->shown() == game::HitMarker::Shown::kill; }, 6));
  frames(1);
  const engine::Image kill = shot("2-kill-marker");
  // The kill's red ticks sit on the diagonals a little way from the middle.
  EXPECT_GT(redness(kill, 640 + 6, 360 - 26, 640 + 26, 360 - 6), redness(calm, 640 + 6, 360 - 26, 640 + 26, 360 - 6) + 0.05f);

  seconds(3);
  shot("3-ragdoll");

  // A blow from the left, then one from behind.
  vitals().health = 100;
  ASSERT_TRUE(struck_from(striker, -90));
  striker.object().get_component<engine::NavMeshAgent>()->warp(striker_home);
  frames(1);
  const engine::Image left = shot("4-struck-from-left");
  EXPECT_GT(redness(left, 0, 200, 60, 520), redness(left, 1220, 200, 1280, 520) + 0.1f);
  seconds(1.5);
  vitals().health = 100;
  ASSERT_TRUE(struck_from(striker, 180));
  striker.object().get_component<engine::NavMeshAgent>()->warp(striker_home);
  frames(1);
  const engine::Image behind = shot("5-struck-from-behind");
  EXPECT_GT(redness(behind, 300, 680, 980, 720), redness(behind, 300, 0, 980, 40) + 0.1f);

  // Low health: the edges close in, dark and red (the street at dusk is dark already).
  seconds(1.5);
  vitals().health = 18;
  seconds(1.2);
  const engine::Image low = shot("6-low-health");
  vitals().health = 100;
  seconds(2);
  const engine::Image well = shot("7-well-again");
  EXPECT_GT(redness(low, 0, 650, 70, 720), redness(well, 0, 650, 70, 720) + 0.08f);
  EXPECT_GT(redness(low, 1230, 200, 1280, 320), redness(well, 1230, 200, 1280, 320) + 0.08f);
  EXPECT_LT(brightness(low, 1230, 200, 1280, 320), brightness(well, 1230, 200, 1280, 320));
  // The middle stays clear to aim through.
  EXPECT_LT(std::abs(brightness(low, 600, 330, 680, 390) - brightness(well, 600, 330, 680, 390)), 0.03f);
}

}  // namespace
}  // namespace road
