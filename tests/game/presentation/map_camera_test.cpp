// The hub's world-map camera: pinch, drag and wheel.
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/presentation/camera_handler.h"
#include "support/headless_world.h"

namespace {

class MapCameraTest : public testing_support::EngineTest {
 protected:
  MapCameraTest() : obj(scene().create_object("View Camera")) {
    obj.tag = "ViewCamera";
    obj.transform().set_position({1000, 2875, 1480});
    // With this pitch the screen's two axes lie along world x and z, so a drag changes those and
    // leaves the height alone.
    obj.transform().set_euler_angles({90, 0, 0});  // looking straight down at the map
    cam = &obj.add_component<engine::Camera>();
    cam->orthographic = true;
    cam->orthographic_size = 5;
    handler = &obj.add_component<game::CameraHandler>();
    frames(1);
  }

  void touch(int id, engine::TouchAction a, engine::Vec2 p) { input().feed_touch(id, a, p); }
  engine::Input& input() { return engine_.system<engine::Input>(); }

  engine::SceneObject& obj;
  engine::Camera* cam = nullptr;
  game::CameraHandler* handler = nullptr;
};

TEST_F(MapCameraTest, PinchZoomsByTheChangeOfDistanceAndNotAtRest) {
  touch(1, engine::TouchAction::down, {600, 360});
  touch(2, engine::TouchAction::down, {700, 360});
  frames(1);
  // The fingers stay 100 px apart. Zooming by the distance itself, not by its change, would move
  // the size during these frames.
  frames(5);  // fingers held still
  EXPECT_FLOAT_EQ(cam->orthographic_size, 5);
  touch(1, engine::TouchAction::move, {550, 360});
  touch(2, engine::TouchAction::move, {750, 360});
  frames(1);
  EXPECT_NEAR(cam->orthographic_size, 4, 1e-4) << "spreading 100 px zooms in by 1";
  // The gap grows from 200 to 1280 px. At 0.01 of size per pixel that asks for 10.8 less than 4,
  // so the near limit has to hold.
  touch(1, engine::TouchAction::move, {0, 360});
  touch(2, engine::TouchAction::move, {1280, 360});
  frames(1);
  EXPECT_FLOAT_EQ(cam->orthographic_size, handler->zoomOutMin);
  // Closing from 1280 to 20 px asks for 12.6 more, enough to run into the far limit.
  touch(1, engine::TouchAction::move, {630, 360});
  touch(2, engine::TouchAction::move, {650, 360});
  frames(1);
  EXPECT_FLOAT_EQ(cam->orthographic_size, handler->zoomOutMax) << "pinching in stops at the far limit";
  EXPECT_EQ(obj.transform().position(), engine::Vec3(1000, 2875, 1480)) << "a pinch does not pan";
}

TEST_F(MapCameraTest, DragKeepsTheGrabbedPointUnderTheFingerInsideTheBoxPerAxis) {
  touch(1, engine::TouchAction::down, {640, 360});
  frames(1);
  // At size 5 the view is 10 units high over 720 px, or 72 px a unit. The finger goes left, so the
  // camera goes right and the map stays under it.
  touch(1, engine::TouchAction::move, {640 - 36, 360});  // 36 px = 0.5 world units at size 5
  frames(1);
  EXPECT_NEAR(obj.transform().position().x, 1000.5f, 1e-3);
  // About 278 units on both axes at once, far past the box, so each axis must be stopped by
  // itself.
  touch(1, engine::TouchAction::move, {640 - 20000, 360 + 20000});
  frames(1);
  const engine::Vec3 p = obj.transform().position();
  EXPECT_FLOAT_EQ(p.x, 1080) << "stopped at the box's x edge";
  EXPECT_FLOAT_EQ(p.z, 1440) << "and at its z edge, on its own";
  EXPECT_FLOAT_EQ(p.y, 2875);
}

TEST_F(MapCameraTest, WheelZoomsEvenWithoutAPointer) {
  // No touch is fed in this test, so the zoom from 5 to 4 can come only from the wheel.
  input().feed_scroll(10);  // one unit of the scroll axis
  frames(1);
  EXPECT_NEAR(cam->orthographic_size, 4, 1e-4);
}

}  // namespace
