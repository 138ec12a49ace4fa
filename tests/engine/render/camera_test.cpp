// Camera math, headless: rays from screen points, world and screen conversions.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "support/headless_world.h"

namespace {

using namespace engine;

class CameraTest : public testing_support::EngineTest {
 protected:
  Camera& camera(Vec3 pos, Vec3 euler = {0, 0, 0}, const char* tag = "ViewCamera") {
    SceneObject& o = scene().create_object("Camera");
    o.tag = tag;
    o.transform().set_position(pos);
    o.transform().set_euler_angles(euler);
    return o.add_component<Camera>();
  }
  static void expect_near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
  }
};

TEST_F(CameraTest, TheScreenCentreLooksAlongTheCameraAndEdgesFollowTheFieldOfView) {
  Camera& cam = camera({1, 2, 3}, {0, 90, 0});  // yawed to look along +x
  const Ray centre = cam.screen_point_to_ray({640, 360});
  expect_near(centre.direction, {1, 0, 0});
  expect_near(centre.origin, Vec3(1, 2, 3) + Vec3(cam.near_clip, 0, 0));

  // The top edge is half the vertical field of view up; the right edge is to the camera's right.
  const Ray top = cam.screen_point_to_ray({640, 720});
  EXPECT_NEAR(glm::degrees(std::asin(top.direction.y)), 30.0f, 1e-2f);
  const Ray right = cam.screen_point_to_ray({1280, 360});
  EXPECT_LT(right.direction.z, 0);  // looking along +x, right is −z in our left-handed axes
  EXPECT_NEAR(glm::length(right.direction), 1.0f, 1e-5f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
  struct Case {
    bool ortho;
    Vec3 pos, euler;
    Vec3 screen;  // px, px, distance
  };
  const Case cases[] = {
      {false, {0, 1.7f, 0}, {0, 0, 0}, {100, 650, 5}},
      {false, {10, 3, -4}, {25, -140, 0}, {1200, 40, 30}},
      {true, {0, 10, 0}, {90, 0, 0}, {300, 500, 8}},
      {true, {-2, 4, 7}, {10, 33, 5}, {1279, 1, 0.5f}},
  };
  for (const Case& c : cases) {
    Camera& cam = camera(c.pos, c.euler, "Untagged");
    cam.orthographic = c.ortho;
    cam.orthographic_size = 6;
    const Vec3 world = cam.screen_to_world_point(c.screen);
    expect_near(cam.world_to_screen_point(world), c.screen, 2e-2f);
    // The ray through the same pixel passes through that world point.
    const Ray r = cam.screen_point_to_ray({c.screen.x, c.screen.y});
    const Vec3 to = world - r.origin;
    expect_near(glm::normalize(to), r.direction, 1e-3f);
  }
}

TEST_F(CameraTest, AnOrthographicCameraCastsParallelRaysAcrossItsSize) {
  Camera& cam = camera({0, 0, -10});
  cam.orthographic = true;
  cam.orthographic_size = 5;
  const Ray a = cam.screen_point_to_ray({0, 0});
  const Ray b = cam.screen_point_to_ray({1280, 720});
  expect_near(a.direction, {0, 0, 1});
  expect_near(b.direction, {0, 0, 1});
  // Half height 5 m; half width 5 × 16/9 m.
  expect_near(b.origin - a.origin, {10 * 16.0f / 9.0f, 10, 0});
}

TEST_F(CameraTest, ConversionsUseTheScreenSizeAndTheViewportRectangle) {
  Camera& cam = camera({0, 0, 0});
  engine_.screen().set_resolution(800, 480, true);
  cam.rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
  const Vec3 s = cam.world_to_screen_point({0, 0, 10});
  EXPECT_NEAR(s.x, 600, 1e-3f);
  EXPECT_NEAR(s.y, 240, 1e-3f);
  EXPECT_NEAR(s.z, 10, 1e-4f);
  // A point behind the camera reports a negative distance.
  EXPECT_LT(cam.world_to_screen_point({0, 0, -3}).z, 0);
  const Vec3 vp = cam.world_to_viewport_point({0, 0, 10});
  EXPECT_NEAR(vp.x, 0.5f, 1e-4f);
}

TEST_F(CameraTest, TheViewCameraIsTheTaggedOneAndFollowsEnabling) {
  EXPECT_EQ(Camera::main(engine_), nullptr);
  Camera& other = camera({0, 0, 0}, {0, 0, 0}, "Untagged");
  EXPECT_EQ(Camera::main(engine_), &other);
  Camera& main = camera({0, 0, 0});
  EXPECT_EQ(Camera::main(engine_), &main);
  main.set_enabled(false);
  EXPECT_EQ(Camera::main(engine_), &other);
  other.object().set_active(false);
  EXPECT_EQ(Camera::main(engine_), nullptr);
}

TEST_F(CameraTest, ProjectionMatchesTheConversions) {
  Camera& cam = camera({3, 1, -2}, {15, 40, 0});
  const Vec2 screen{1280, 720};
  const Vec3 world{5, 2, 9};
  const Vec4 clip = cam.view_projection(screen) * Vec4(world, 1);
  const Vec2 ndc = Vec2(clip) / clip.w;
  const Vec3 s = cam.world_to_screen_point(world, screen);
  EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 1280, s.x, 1e-2f);
  EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 720, s.y, 1e-2f);
}

}  // namespace
