// The on-screen joystick and touch look field, driven by touches through the interface.
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "kit/joystick.h"
#include "kit/shared_state.h"
#include "kit/touch_look.h"
#include "kit/weapon_controls.h"
#include "support/headless_world.h"

namespace {

// Fixture with one canvas that every touch area hangs under. Tests feed touches to the input
// system, run a frame, then read what the controls wrote to the shared state.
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
    // The anchored position counts from the canvas centre, so the screen point is shifted by (640,
    // 360). A centre of (240, 160) becomes (-400, -200), and the area then covers x 140 to 340 and
    // y 60 to 260.
    rt.anchored_position = centre - engine::Vec2(640, 360);
    obj.add_component<engine::ui::Image>().color.a = 0;
    return obj;
  }

  // The frame after the feed lets the controls react, so a check right after this call sees the
  // result of this touch. Calls sharing an id describe one finger, which must go down before its
  // moves count.
  void touch(engine::TouchAction a, engine::Vec2 p, int id = 1) {
    engine_.system<engine::Input>().feed_touch(id, a, p);
    frames(1);
  }
  // Feeds without running a frame, so several fingers act in the same frame.
  void feed(engine::TouchAction a, engine::Vec2 p, int id) { engine_.system<engine::Input>().feed_touch(id, a, p); }

  // A floating stick over the lower-left quarter, its ring resting at (200, 150).
  kit::Joystick& floating_stick() {
    auto& obj = canvas.create_child("JoystickArea");
    auto& rt = obj.add_component<engine::ui::RectTransform>();
    rt.anchor_min = {0, 0};
    // Anchors at 0 and 0.5 with a zero size_delta stretch the area over the canvas's lower-left
    // quarter, x 0 to 640 and y 0 to 360.
    rt.anchor_max = {0.5f, 0.5f};
    rt.size_delta = {0, 0};
    obj.add_component<engine::ui::Image>().color.a = 0;
    auto& ring = obj.create_child("Base").add_component<engine::ui::RectTransform>();
    // With both anchors in the area's corner, which is also the screen's corner, the ring's
    // anchored position equals its screen position. The tests use this to compare the rest place
    // and touch points in the same numbers.
    ring.anchor_min = ring.anchor_max = {0, 0};
    ring.size_delta = {160, 160};
    ring.anchored_position = {200, 150};
    // The knob is a child of the ring, so it travels along when the ring jumps, and its own
    // anchored position is just the push away from the ring's middle.
    auto& knob = ring.object().create_child("Handle").add_component<engine::ui::RectTransform>();
    auto& stick = obj.add_component<kit::Joystick>();
    stick.base = &ring;
    stick.handle = &knob;
    stick.floating = true;
    return stick;
  }

  engine::Vec2 published_move() { return kit::shared(engine_).joystickInputVector; }
  engine::Vec2 published_look() { return kit::shared(engine_).touchPanelLook; }

  engine::SceneObject& canvas;
};

// The published vector is the finger's offset divided by handle_range: 35 of 70 pixels gives 0.5,
// and an offset of 500 is held to 70, giving 1. The knob shows the same clamped offset in pixels,
// and lifting the finger returns both to zero.
TEST_F(TouchControlsTest, JoystickPublishesTheHandleOffsetClampedToItsRange) {
  auto& obj = area("Joystick", {240, 160});
  auto& knob = obj.create_child("Handle").add_component<engine::ui::RectTransform>();
  auto& stick = obj.add_component<kit::Joystick>();
  stick.handle = &knob;
  stick.handle_range = 70;

  touch(engine::TouchAction::down, {240, 160});
  EXPECT_EQ(published_move(), engine::Vec2(0, 0));
  // This offset is about 9 pixels long, some 0.13 of the range, and still has to publish exactly
  // zero.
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

// This stick has neither knob nor ring assigned, so it also shows that publishing works without
// them.
TEST_F(TouchControlsTest, JoystickStopHookAndEnableSwitch) {
  auto& obj = area("Joystick", {240, 160});
  auto& stick = obj.add_component<kit::Joystick>();
  touch(engine::TouchAction::down, {240, 160});
  touch(engine::TouchAction::move, {240 + 70, 160});
  ASSERT_NEAR(published_move().x, 1.0f, 1e-4);

  // No frame runs between the stop and the checks, so stop() itself has to clear both the shared
  // vector and the stick's own; waiting for the next update would fail here.
  stick.stop();
  EXPECT_EQ(published_move(), engine::Vec2(0, 0)) << "zero at once, before any frame";
  EXPECT_EQ(stick.input_vector, engine::Vec2(0, 0));
  // Ends the first finger's press before the second half, which uses finger 2 so that nothing
  // carries over from the stopped one.
  touch(engine::TouchAction::up, {240 + 70, 160});

  stick.set_enabled(false);
  touch(engine::TouchAction::down, {240, 160}, 2);
  touch(engine::TouchAction::move, {240 + 70, 160}, 2);
  EXPECT_EQ(published_move(), engine::Vec2(0, 0)) << "a disabled stick ignores touches";
}

// Look is a per-frame delta, not a position: a move of (20, -10) at sensitivity 0.5 publishes (10,
// -5), and the next frame without a move must publish zero, or the view would keep turning under a
// still finger.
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

  // The stop comes while a movement is still published and the finger is still down. It has to
  // clear the value at once and also drop the finger, so the later move to 1060 counts for
  // nothing.
  touch(engine::TouchAction::move, {1040, 350});
  look.stop();
  EXPECT_EQ(published_look(), engine::Vec2(0, 0));
  EXPECT_FALSE(look.pressed);
  touch(engine::TouchAction::move, {1060, 350});
  EXPECT_EQ(published_look(), engine::Vec2(0, 0)) << "after the stop hook the finger no longer looks";
}

// Follows a floating stick through a whole press, then probes the edge of its resting ring. The
// ring's place during a press decides what the offset is measured from, so both ring and published
// vector are checked at each stage.
TEST_F(TouchControlsTest, FloatingStickComesToTheThumbAndKeepsItsFingerAnywhere) {
  kit::Joystick& stick = floating_stick();
  // Runs a frame with the finished stick before the first finger lands.
  frames(1);
  touch(engine::TouchAction::down, {420, 260});
  EXPECT_EQ(stick.base->screen_center(), engine::Vec2(420, 260)) << "the ring jumps to where the thumb lands";
  EXPECT_EQ(published_move(), engine::Vec2(0, 0)) << "landing does not move the player";
  // Measured from the ring's new middle at (420, 260), 35 pixels is half of the knob's range, as
  // with the fixed stick.
  touch(engine::TouchAction::move, {420 + 35, 260});
  EXPECT_NEAR(published_move().x, 0.5f, 1e-4);

  // Far outside the ring and off the quarter: still this stick's finger, pushed to the rim.
  touch(engine::TouchAction::move, {420, 700});
  EXPECT_NEAR(published_move().y, 1.0f, 1e-4);
  // A second thumb on the stick's area neither takes it nor moves it.
  touch(engine::TouchAction::down, {100, 100}, 2);
  // Were this finger taken, its sideways move of 50 would change the published vector; the upward
  // push has to stay at 1 instead.
  touch(engine::TouchAction::move, {150, 100}, 2);
  EXPECT_NEAR(published_move().y, 1.0f, 1e-4);
  EXPECT_EQ(stick.base->screen_center(), engine::Vec2(420, 260));
  touch(engine::TouchAction::up, {150, 100}, 2);
  // The second finger's lift must not release the first one's hold.
  EXPECT_TRUE(stick.held());

  touch(engine::TouchAction::up, {420, 700});
  EXPECT_EQ(published_move(), engine::Vec2(0, 0));
  EXPECT_EQ(stick.base->anchored_position, engine::Vec2(200, 150)) << "back to its rest place";
  EXPECT_EQ(stick.handle->anchored_position, engine::Vec2(0, 0));

  // A thumb on the resting ring (radius 80) works it where it stands; just outside, it floats.
  touch(engine::TouchAction::down, {200, 150 + 79});
  EXPECT_EQ(stick.base->anchored_position, engine::Vec2(200, 150));
  EXPECT_NEAR(published_move().y, 1.0f, 1e-4) << "pushed past the knob's range";
  touch(engine::TouchAction::up, {200, 150 + 79});
  // Two pixels further out the touch misses the ring. The ring moves under the thumb, the offset
  // is zero, and so is the movement.
  touch(engine::TouchAction::down, {200, 150 + 81});
  EXPECT_EQ(stick.base->screen_center(), engine::Vec2(200, 150 + 81));
  EXPECT_EQ(published_move(), engine::Vec2(0, 0));
  touch(engine::TouchAction::up, {200, 150 + 81});
}

// Both fingers are fed before each frame, so neither control may rely on being the only one
// touched. The left finger has id 0, which must count as a real finger.
TEST_F(TouchControlsTest, TwoThumbsAtOnceWalkAndLookInTheSameFrames) {
  floating_stick();
  auto& look_obj = canvas.create_child("TouchLook");
  auto& rt = look_obj.add_component<engine::ui::RectTransform>();
  // The look field takes the right half of the screen, x from 640 to 1280, and so does not overlap
  // the stick's quarter.
  rt.anchor_min = {0.5f, 0};
  rt.anchor_max = {1, 1};
  rt.size_delta = {0, 0};
  look_obj.add_component<engine::ui::Image>().color.a = 0;
  auto& look = look_obj.add_component<kit::TouchLook>();
  look.sensitivity = 1;
  frames(1);

  feed(engine::TouchAction::down, {300, 200}, 0);
  feed(engine::TouchAction::down, {1000, 400}, 1);
  frames(1);
  for (int i = 1; i <= 3; ++i) {
    // Positions are worked out from the start point, so the left finger climbs 30 and the right
    // one slides 12 pixels each frame. At sensitivity 1 the look has to read 12 every time; a
    // growing value would mean it was measured from the landing point.
    feed(engine::TouchAction::move, {300, 200 + 30.0f * static_cast<float>(i)}, 0);
    feed(engine::TouchAction::move, {1000 + 12.0f * static_cast<float>(i), 400}, 1);
    frames(1);
    EXPECT_GT(published_move().y, 0) << "frame " << i;
    EXPECT_NEAR(published_look().x, 12, 1e-4) << "frame " << i;
    EXPECT_EQ(published_look().y, 0) << "the stick's finger does not look";
  }
  feed(engine::TouchAction::up, {300, 290}, 0);
  frames(1);
  EXPECT_EQ(published_move(), engine::Vec2(0, 0));
  EXPECT_TRUE(look.pressed) << "lifting the left thumb leaves the right one looking";
  // The loop left this finger at x = 1036, so moving to 1050 gives 14. The lift of the other thumb
  // must not have reset where the look is measured from.
  touch(engine::TouchAction::move, {1050, 400}, 1);
  EXPECT_NEAR(published_look().x, 14, 1e-4);
}

// Both fingers land inside the field, so it has to tell them apart by id. Only the one that came
// first may turn the view or end the press.
TEST_F(TouchControlsTest, LookFieldFollowsItsFirstFingerUntilItLifts) {
  auto& look = area("TouchLook", {1000, 360}).add_component<kit::TouchLook>();
  look.sensitivity = 1;
  touch(engine::TouchAction::down, {1000, 360}, 1);
  touch(engine::TouchAction::down, {1050, 380}, 2);
  touch(engine::TouchAction::move, {1080, 380}, 2);
  EXPECT_EQ(published_look(), engine::Vec2(0, 0)) << "a second finger does not look";
  touch(engine::TouchAction::up, {1080, 380}, 2);
  EXPECT_TRUE(look.pressed) << "nor does its lift let go of the first";
  // The first finger has not moved since (1000, 360), so the result is 10; a field that had
  // recorded the second finger's positions would give another number.
  touch(engine::TouchAction::move, {1010, 360}, 1);
  EXPECT_NEAR(published_look().x, 10, 1e-4);
}

// The two areas are apart, y 400 to 600 for the look field and 100 to 300 for the fire control, so
// the published look can only come from the finger on fire.
TEST_F(TouchControlsTest, HeldFireTurnsTheViewLikeTheLookField) {
  auto& look = area("TouchLook", {1000, 500}).add_component<kit::TouchLook>();
  look.sensitivity = 0.5f;
  auto& fire = area("Fire", {1000, 200}).add_component<kit::WeaponControls>();
  frames(1);
  EXPECT_EQ(fire.look, &look) << "found in the scene";
  touch(engine::TouchAction::down, {1000, 200});
  touch(engine::TouchAction::move, {1020, 200});
  // This last frame moved (20, -10), which the look field's sensitivity of 0.5 turns into (10,
  // -5).
  touch(engine::TouchAction::move, {1040, 190});
  EXPECT_NEAR(published_look().x, 10, 1e-4);
  EXPECT_NEAR(published_look().y, -5, 1e-4);
  EXPECT_FALSE(look.pressed) << "the look field itself was not touched";

  // The switch is flipped in mid-press and has to act on the very next move, without a new touch.
  fire.fire_turns_view = false;
  touch(engine::TouchAction::move, {1060, 190});
  EXPECT_EQ(published_look(), engine::Vec2(0, 0));
}

}  // namespace
