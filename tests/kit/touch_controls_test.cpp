// The on-screen joystick and touch look field, driven by touches through the interface.
#include "engine/core/test_world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "kit/joystick.h"
#include "kit/shared_state.h"
#include "kit/touch_look.h"

namespace {

class TouchControlsTest : public testing_support::EngineTest {
 protected:
  TouchControlsTest() : canvas(scene().create_object("MobileInputCanvas")) {
    canvas.add_component<engine::ui::RectTransform>();
    canvas.add_component<engine::ui::Canvas>();
  }

  // A 200 × 200 touch area centred on the screen point `centre` (the canvas is 1280 × 720).
  engine::SceneObject& area(const char* name, engine::Vec2 centre) {
    auto& obj = canvas.create_child(name);
    auto& rt = obj.add_component<engine::ui::RectTransform>();
    rt.size_delta = {200, 200};
    rt.anchored_position = centre - engine::Vec2(640, 360);
    obj.add_component<engine::ui::Image>().color.a = 0;
    return obj;
  }

  void touch(engine::TouchAction a, engine::Vec2 p, int id = 1) {
    engine_.system<engine::Input>().feed_touch(id, a, p);
    frames(1);
  }

  engine::Vec2 published_move() { return kit::shared(engine_).joystickInputVector; }
  engine::Vec2 published_look() { return kit::shared(engine_).touchPanelLook; }

  engine::SceneObject& canvas;
};

TEST_F(TouchControlsTest, JoystickPublishesTheHandleOffsetClampedToItsRange) {
  auto& obj = area("Joystick", {240, 160});
  auto& knob = obj.create_child("Handle").add_component<engine::ui::RectTransform>();
  auto& stick = obj.add_component<kit::Joystick>();
  stick.handle = &knob;
  stick.handle_range = 70;

  touch(engine::TouchAction::down, {240, 160});
  EXPECT_EQ(published_move(), engine::Vec2(0, 0));
  touch(engine::TouchAction::move, {240 + 8, 160 - 4});
  EXPECT_EQ(published_move(), engine::Vec2(0, 0)) << "a resting thumb's wobble stays in the dead zone";
  touch(engine::TouchAction::move, {240 + 35, 160});
  EXPECT_NEAR(published_move().x, 0.5f, 1e-4);
  EXPECT_NEAR(knob.anchored_position.x, 35, 1e-3);
  touch(engine::TouchAction::move, {240, 160 + 500});
  EXPECT_NEAR(published_move().y, 1.0f, 1e-4) << "pushed past the rim: full movement, no more";
  EXPECT_NEAR(knob.anchored_position.y, 70, 1e-3);
  touch(engine::TouchAction::up, {240, 160 + 500});
  EXPECT_EQ(published_move(), engine::Vec2(0, 0));
  EXPECT_EQ(knob.anchored_position, engine::Vec2(0, 0));
}

TEST_F(TouchControlsTest, JoystickStopHookAndEnableSwitch) {
  auto& obj = area("Joystick", {240, 160});
  auto& stick = obj.add_component<kit::Joystick>();
  touch(engine::TouchAction::down, {240, 160});
  touch(engine::TouchAction::move, {240 + 70, 160});
  ASSERT_NEAR(published_move().x, 1.0f, 1e-4);

  stick.stop();
  EXPECT_EQ(published_move(), engine::Vec2(0, 0)) << "zero at once, before any frame";
  EXPECT_EQ(stick.input_vector, engine::Vec2(0, 0));
  touch(engine::TouchAction::up, {240 + 70, 160});

  stick.set_enabled(false);
  touch(engine::TouchAction::down, {240, 160}, 2);
  touch(engine::TouchAction::move, {240 + 70, 160}, 2);
  EXPECT_EQ(published_move(), engine::Vec2(0, 0)) << "a disabled stick ignores touches";
}

TEST_F(TouchControlsTest, LookFieldPublishesThisFramesMovementOnly) {
  auto& obj = area("TouchLook", {1000, 360});
  auto& look = obj.add_component<kit::TouchLook>();
  look.sensitivity = 0.5f;

  touch(engine::TouchAction::down, {1000, 360});
  EXPECT_TRUE(look.pressed);
  touch(engine::TouchAction::move, {1020, 350});
  EXPECT_NEAR(published_look().x, 10, 1e-4);
  EXPECT_NEAR(published_look().y, -5, 1e-4);
  frames(1);
  EXPECT_EQ(published_look(), engine::Vec2(0, 0)) << "no movement this frame, no look";

  touch(engine::TouchAction::move, {1040, 350});
  look.stop();
  EXPECT_EQ(published_look(), engine::Vec2(0, 0));
  EXPECT_FALSE(look.pressed);
  touch(engine::TouchAction::move, {1060, 350});
  EXPECT_EQ(published_look(), engine::Vec2(0, 0)) << "after the stop hook the finger no longer looks";
}

}  // namespace
