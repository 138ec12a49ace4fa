/*
 * Checks the path from raw input events to what a frame reports, and then the script player that
 * turns text commands into such input. The direct tests feed events, run a frame and then read the
 * state, since fed events show up with the next frame. Down, up and ended states last one frame,
 * so the number of frames between two checks matters. The script tests load text, run frames until
 * the player has finished and look at click counters, captured log lines or per-frame samples.
 * Frames are 1/30 s long, which lets durations in a script be checked as frame counts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/input/input.h"
#include "engine/input/script_player.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"
#include "support/headless_world.h"

namespace {

using namespace engine;

class InputTest : public testing_support::EngineTest {
 protected:
  Input& input() { return engine_.system<Input>(); }
};

// ---------------------------------------------------------------------------------------------
// Keys, pointer, axes

TEST_F(InputTest, KeysGoDownHoldAndGoUp) {
  Input& in = input();
  in.feed_key(Key::space, true);
  frames(1);
  EXPECT_TRUE(in.key_down(Key::space));
  EXPECT_TRUE(in.key(Key::space));
  // The press edge is gone after one frame while the held state stays until the release is fed.
  frames(1);
  EXPECT_FALSE(in.key_down(Key::space));
  EXPECT_TRUE(in.key(Key::space));
  in.feed_key(Key::space, false);
  frames(1);
  EXPECT_TRUE(in.key_up(Key::space));
  EXPECT_FALSE(in.key(Key::space));
  frames(1);
  EXPECT_FALSE(in.key_up(Key::space));
}

TEST_F(InputTest, APressAndReleaseBetweenTwoFramesIsNotLost) {
  Input& in = input();
  in.feed_key(Key::f1, true);
  in.feed_key(Key::f1, false);
  // Frame 1 takes the press of f1. Its release would cancel that press within the same frame, so
  // it waits for frame 2, and t waits behind it.
  in.feed_key(Key::t, true);  // after a waiting event, later ones wait too, keeping order
  frames(1);
  EXPECT_TRUE(in.key_down(Key::f1));
  EXPECT_FALSE(in.key(Key::t));
  frames(1);
  EXPECT_TRUE(in.key_up(Key::f1));
  EXPECT_TRUE(in.key_down(Key::t));
}

TEST_F(InputTest, TouchesReportPhasesPositionsAndDeltas) {
  Input& in = input();
  in.feed_touch(7, TouchAction::down, {100, 200});
  frames(1);
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::began);
  EXPECT_EQ(in.touch(0)->id, 7);
  frames(1);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::stationary);
  in.feed_touch(8, TouchAction::down, {500, 500});
  // Touch 7 moves from (100, 200) to (110, 190), which gives the delta (10, -10); start_position
  // keeps the landing point. Touch 8 is fed first here, yet 7 stays at index 0 because it landed
  // in an earlier frame.
  in.feed_touch(7, TouchAction::move, {110, 190});
  frames(1);
  ASSERT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.touch(0)->id, 7) << "the first touch is the one that landed first";
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::moved);
  EXPECT_EQ(in.touch(0)->delta, Vec2(10, -10));
  EXPECT_EQ(in.touch(0)->start_position, Vec2(100, 200));
  EXPECT_EQ(in.touch_by_id(8)->phase, TouchPhase::began);
  in.feed_touch(7, TouchAction::up, {110, 190});
  in.feed_touch(8, TouchAction::cancel, {500, 500});
  frames(1);
  EXPECT_EQ(in.touch_by_id(7)->phase, TouchPhase::ended);
  EXPECT_EQ(in.touch_by_id(8)->phase, TouchPhase::canceled);
  // Ended and canceled touches are still listed for the frame that reports them and are gone in
  // the next.
  frames(1);
  EXPECT_EQ(in.touch_count(), 0);

  in.feed_touch(9, TouchAction::down, {1, 1});  // a tap quicker than a frame
  in.feed_touch(9, TouchAction::up, {1, 1});
  frames(1);
  EXPECT_EQ(in.touch_by_id(9)->phase, TouchPhase::began);
  frames(1);
  EXPECT_EQ(in.touch_by_id(9)->phase, TouchPhase::ended);
}

TEST_F(InputTest, TheFirstTouchDrivesThePointer) {
  Input& in = input();
  in.feed_touch(0, TouchAction::down, {300, 400});
  frames(1);
  // A finger shows up as pointer button 0 and as Key::mouse0, but it does not count as a mouse
  // being present.
  EXPECT_TRUE(in.pointer_button_down(0));
  EXPECT_EQ(in.pointer_position(), Vec2(300, 400));
  EXPECT_FALSE(in.mouse_present());
  in.feed_touch(0, TouchAction::move, {320, 400});
  frames(1);
  EXPECT_TRUE(in.pointer_button(0));
  EXPECT_EQ(in.pointer_delta(), Vec2(20, 0));
  in.feed_touch(0, TouchAction::up, {320, 400});
  frames(1);
  EXPECT_TRUE(in.pointer_button_up(0));
  EXPECT_TRUE(in.key_up(Key::mouse0));
}

TEST_F(InputTest, TheMouseStandsInForOneTouch) {
  Input& in = input();
  in.feed_pointer_move({50, 60});
  in.feed_pointer_button(0, true);
  frames(1);
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_TRUE(in.touch(0)->from_mouse);
  EXPECT_EQ(in.touch(0)->id, Input::kMouseTouchId);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::began);
  in.feed_pointer_move({70, 60});
  frames(1);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::moved);
  in.feed_pointer_button(0, false);
  frames(1);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::ended);
  frames(1);
  EXPECT_EQ(in.touch_count(), 0);

  in.mouse_as_touch = false;
  in.feed_pointer_button(0, true);
  frames(1);
  EXPECT_EQ(in.touch_count(), 0);
  EXPECT_TRUE(in.pointer_button(0));
}

TEST_F(InputTest, AxesReadScrollMovementAndKeys) {
  Input& in = input();
  in.feed_scroll(2);
  in.feed_scroll(1);
  in.feed_key(Key::a, true);
  in.feed_key(Key::up, true);
  frames(1);
  // Scroll fed within one frame adds up and counts a tenth per step: (2 + 1) * 0.1 = 0.3. The next
  // frame starts from 0 again.
  EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0.3f);
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 1);
  // An unknown axis name reads as 0 instead of failing, so a misspelled name looks like an idle
  // axis.
  EXPECT_FLOAT_EQ(in.axis("No Such Axis"), 0);
  frames(1);
  EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0);
  // Held keys are let go as if released, so the next frame reports key_up for them.
  in.release_all();
  frames(1);
  EXPECT_TRUE(in.key_up(Key::a));
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0);
}

TEST_F(InputTest, ACapturedMouseTurnsTheAxesAndNeitherTouchesNorReachesTheInterface) {
  Input& in = input();
  // A button under the pointer: it must not be clicked while the mouse is captured.
  auto& canvas = scene().create_object("Canvas");
  canvas.add_component<ui::RectTransform>();
  canvas.add_component<ui::Canvas>();
  auto& obj = canvas.create_child("Button");
  // The button is 400 by 400 and lies under the point (640, 360) used below, so a press there
  // would click it if the capture did not keep it from the interface.
  obj.add_component<ui::RectTransform>().size_delta = {400, 400};
  obj.add_component<ui::Image>();
  int clicks = 0;
  obj.add_component<ui::Button>().on_click.push_back([&] { ++clicks; });

  // The request made here is remembered: capture takes hold once the first pointer move shows that
  // there is a mouse, with no second call.
  in.set_pointer_capture(true);
  EXPECT_FALSE(in.pointer_captured()) << "no mouse yet: nothing to capture (a phone)";
  in.feed_pointer_move({640, 360});
  frames(1);
  ASSERT_TRUE(in.pointer_captured());
  in.feed_pointer_motion({30, -10});
  in.feed_pointer_motion({10, 0});
  in.feed_pointer_button(0, true);
  frames(1);
  // Motion within a frame is summed and scaled by a tenth: (30 + 10) * 0.1 = 4 across and (-10 +
  // 0) * 0.1 = -1 down the other axis.
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 4.0f);
  EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -1.0f);
  EXPECT_TRUE(in.pointer_button_down(0)) << "the button still fires";
  EXPECT_EQ(in.touch_count(), 0) << "but stands in for no finger";
  in.feed_pointer_button(0, false);
  frames(2);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(in.axis("Mouse X"), 0) << "motion counts in its own frame only";
  // Nor does a finger stand in for the mouse's button: a thumb on the stick must not fire.
  in.feed_touch(4, TouchAction::down, {100, 100});
  frames(1);
  EXPECT_FALSE(in.pointer_button_down(0));
  EXPECT_FALSE(in.pointer_button(0));
  in.feed_touch(4, TouchAction::up, {100, 100});
  frames(1);
  in.feed_pointer_move({640, 360});  // the finger took the pointer with it
  frames(1);

  in.set_pointer_capture(false);
  // Press and release go into separate frames at the same spot, and the button that ignored the
  // captured mouse now counts its one click.
  in.feed_pointer_button(0, true);
  frames(1);
  in.feed_pointer_button(0, false);
  frames(1);
  EXPECT_EQ(clicks, 1) << "released, the mouse is a finger on the interface again";
}

TEST_F(InputTest, LosingFocusLetsGoOfEverythingAndIsReportedOnce) {
  Input& in = input();
  in.feed_key(Key::w, true);
  in.feed_touch(3, TouchAction::down, {100, 100});
  // Two frames, so the key and the touch are already being held, not just pressed, when the focus
  // goes.
  frames(2);
  in.feed_focus(false);
  frames(1);
  EXPECT_TRUE(in.focus_lost());
  EXPECT_FALSE(in.has_focus());
  // No release was fed for the key or the touch; losing focus produces both. The touch ends as
  // canceled, not ended, so it can be told apart from a finger that was lifted.
  EXPECT_TRUE(in.key_up(Key::w));
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::canceled);
  frames(1);
  EXPECT_FALSE(in.focus_lost());
  EXPECT_EQ(in.touch_count(), 0);
  in.feed_focus(true);
  frames(1);
  EXPECT_TRUE(in.has_focus());
  EXPECT_FALSE(in.focus_lost());
}

TEST_F(InputTest, KeyNamesRoundTrip) {
  for (int code = 1; code < kKeyCodeLimit; ++code) {
    const auto k = static_cast<Key>(code);
    const std::string_view name = key_name(k);
    // Codes without a name are skipped. For the rest, key_name() must give a name that
    // key_from_name() maps back to the same key, so two keys cannot share one.
    if (name.empty()) continue;
    EXPECT_EQ(key_from_name(name), k) << name;
  }
  EXPECT_EQ(key_from_name("Space"), Key::space);
  // Case does not matter and short forms are accepted; a plain "shift" means the left one. An
  // unknown name gives an empty result, not a default key.
  EXPECT_EQ(key_from_name("SHIFT"), Key::left_shift);
  EXPECT_EQ(key_from_name("esc"), Key::escape);
  EXPECT_EQ(key_from_name("F12"), Key::f12);
  EXPECT_EQ(key_from_name("7"), Key::d7);
  EXPECT_FALSE(key_from_name("hyperspace"));
  // Renumbering the enum would change the meaning of key codes already saved in scenes.
  EXPECT_EQ(static_cast<int>(Key::space), 32) << "scenes store key codes as integers";
}

// ---------------------------------------------------------------------------------------------
// Scripted input

class ScriptTest : public InputTest {
 protected:
  ScriptPlayer& player() { return engine_.system<ScriptPlayer>(); }

  // Adds a clickable control to a canvas that is created on first use. The handler keeps a
  // reference to clicks, so the counter must live as long as frames are run.
  ui::Button& button(const std::string& name, Vec2 pos, int& clicks) {
    if (!canvas_) {
      canvas_ = &scene().create_object("Canvas");
      canvas_->add_component<ui::Canvas>();
    }
    SceneObject& o = canvas_->create_child(name);
    o.add_component<ui::RectTransform>().anchored_position = pos;
    o.add_component<ui::Image>();
    auto& b = o.add_component<ui::Button>();
    b.on_click.push_back([&clicks] { ++clicks; });
    return b;
  }
  // Runs frames until the script is over and returns how many it took. The limit, about 67 s of
  // game time at the default, stops a stuck script from hanging the run; callers that care must
  // check how it ended.
  int play_to_end(int limit = 2000) {
    int n = 0;
    while (!player().finished() && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }

  SceneObject* canvas_ = nullptr;
};

TEST_F(ScriptTest, ScriptedTapOnANamedButtonClicksAndSelectsIt) {
  int start = 0, other = 0;
  ui::Button& b = button("StartButton", {200, -100}, start);
  button("OtherButton", {-200, 0}, other);
  ASSERT_TRUE(player().load_text("# the title screen\ntap StartButton\n"));
  play_to_end();
  // One frame beyond the end of the script, so the test does not depend on the click landing in
  // the script's very last frame.
  frames(1);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(engine_.system<ui::UiSystem>().selected(), &b.object());
  EXPECT_FALSE(player().failed());
}

TEST_F(ScriptTest, TapWaitsForTheControlToBeUncoveredAndInteractable) {
  int clicks = 0;
  ui::Button& b = button("Confirm", {0, 0}, clicks);
  b.interactable = false;
  SceneObject& cover = canvas_->create_child("FadeOverlay");
  auto& crt = cover.add_component<ui::RectTransform>();
  // Anchors at opposite corners with no extra size stretch the overlay over the whole canvas, and
  // as a later child it covers the button.
  crt.anchor_min = {0, 0};
  crt.anchor_max = {1, 1};
  crt.size_delta = {0, 0};
  cover.add_component<ui::Image>();

  ASSERT_TRUE(player().load_text("tap Confirm\n"));
  frames(10);
  // Two things block the tap, and they are removed one at a time: being interactable is not enough
  // while the overlay is on top.
  b.interactable = true;
  frames(10);
  EXPECT_EQ(clicks, 0) << "the overlay still covers it";
  cover.set_active(false);
  play_to_end();
  frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptTest, TapOnAControlThatNeverComesFailsWithItsLine) {
  log::Capture capture;
  // 1 s is 30 frames, and the range of 29 to 32 below leaves room for the frames around the wait.
  player().default_timeout = 1;
  ASSERT_TRUE(player().load_text("wait 0\n\ntap Missing\nkey space\n", "hub.txt"));
  const int n = play_to_end();
  EXPECT_TRUE(player().failed());
  EXPECT_GE(n, 29);
  EXPECT_LE(n, 32);
  EXPECT_TRUE(capture.contains("hub.txt:3: cannot tap: no active object named 'Missing'"));
  EXPECT_FALSE(input().key(Key::space)) << "the script stops at the failure";
}

TEST_F(ScriptTest, ParseErrorsAreAllReportedWithLineNumbersAndNothingPlays) {
  log::Capture capture;
  int clicks = 0;
  button("Go", {0, 0}, clicks);
  const bool ok = player().load_text(
      "tap Go\n"
      "tapp Go\n"
      "wait soon\n"
      "key hyperspace   # no such key\n"
      "drag 1 2 3\n"
      "touch 50% 50% 0.5\n"
      "tap \"Go\n",
      "broken.txt");
  EXPECT_FALSE(ok);
  const auto& e = player().errors();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0], "broken.txt:2: unknown command 'tapp'");
  EXPECT_EQ(e[1], "broken.txt:3: 'soon' is not a number of seconds");
  EXPECT_EQ(e[2], "broken.txt:4: unknown key 'hyperspace'");
  EXPECT_EQ(e[3], "broken.txt:5: 'drag' takes 5 arguments, not 3");
  EXPECT_EQ(e[4], "broken.txt:7: unclosed quote");
  EXPECT_EQ(capture.count(log::Level::error), 5u);
  // A rejected script leaves the player finished, so even the valid "tap Go" on its first line is
  // not played.
  EXPECT_TRUE(player().finished());
  frames(5);
  EXPECT_EQ(clicks, 0);

  EXPECT_FALSE(player().load_file("/nonexistent/revenant/script.txt"));
  // The count is 1, not 6: each load starts a new error list.
  EXPECT_EQ(player().errors().size(), 1u);
}

// Records what the input system shows each frame.
class Probe : public Cloneable<Probe> {
 public:
  std::vector<bool> space;
  std::vector<Vec2> touch;
  std::vector<std::string> scenes;
  void step() override {
    Input& in = engine()->system<Input>();
    space.push_back(in.key(Key::space));
    // (-1, -1) marks a frame without a touch. The drag below starts at x = 0, so testing for x >=
    // 0 finds its first frame.
    touch.push_back(in.touch_count() ? in.touch(0)->position : Vec2(-1, -1));
  }
};

TEST_F(ScriptTest, HoldDragAndWaitTakeTheirTime) {
  SceneObject& o = scene().create_object("Probe");
  o.keep_across_scenes();
  auto& probe = o.add_component<Probe>();
  ASSERT_TRUE(player().load_text(
      "hold space 0.5\n"
      "wait 1\n"
      "drag 0 0 100% 0 1\n"
      "key space\n"));
  play_to_end();
  frames(2);
  // hold: down in frame 1, up once 0.5 s have passed (frame 16) → held for 15 frames.
  ASSERT_GE(probe.space.size(), 80u);
  // The first 40 samples take in the whole hold but end before the drag, and so well before the
  // final key press, which is counted separately at the end.
  EXPECT_EQ(std::count(probe.space.begin(), probe.space.begin() + 40, true), 15);
  // wait 1: the drag lands 30 frames after the key went up, and crosses 1280 px in 1 s.
  const auto first = std::find_if(probe.touch.begin(), probe.touch.end(), [](Vec2 p) { return p.x >= 0; });
  ASSERT_NE(first, probe.touch.end());
  // 15 frames of hold and 30 of waiting put the first touch at index 45.
  EXPECT_EQ(first - probe.touch.begin(), 45);
  EXPECT_FLOAT_EQ(first->x, 0);
  // 15 frames are half of the 1 s drag, so x is half of 1280; after 30 frames it has reached the
  // far edge.
  EXPECT_NEAR((first + 15)->x, 640, 1e-2f);
  EXPECT_NEAR((first + 30)->x, 1280, 1e-2f);
  EXPECT_EQ(std::count(probe.space.begin() + 40, probe.space.end(), true), 1) << "key: one frame down";
}

TEST_F(ScriptTest, WaitSceneWaitsForTheNamedScene) {
  log::Capture capture;
  ASSERT_TRUE(player().load_text("wait-scene Other 5\nlog arrived\n"));
  // The fixture opens "Test", so the script stays at its first line until "Other" is loaded.
  frames(10);
  EXPECT_FALSE(capture.contains("script: arrived"));
  engine_.load_scene("Other");
  frames(2);
  EXPECT_TRUE(capture.contains("script: arrived"));
  EXPECT_TRUE(player().finished());
  EXPECT_FALSE(player().failed());
}

TEST_F(ScriptTest, ScriptFromAFileCanQuitWhenDone) {
  const std::string path = data_dir_ + "/play.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // load_file() reads it.
  std::ofstream(path) << "wait-frames 3\nscroll 2\n";
  ASSERT_TRUE(player().load_file(path));
  player().quit_when_done = true;
  // These three frames are used up by wait-frames. The fourth plays the scroll, 2 * 0.1 = 0.2, and
  // asks to quit in that same frame, with the input still visible.
  frames(3);
  EXPECT_FALSE(engine_.quit_requested());
  frames(1);
  EXPECT_FLOAT_EQ(input().axis("Mouse ScrollWheel"), 0.2f);
  EXPECT_TRUE(engine_.quit_requested());
}

}  // namespace

namespace {

// Two objects are called "Buy", so the name alone would be ambiguous; the parent's name in the
// path picks the one under Slot2.
TEST_F(ScriptTest, TapFindsAControlByPathWhenNamesRepeat) {
  int first = 0, second = 0;
  ui::Button& a = button("Slot", {-200, 0}, first);
  ui::Button& b = button("Slot2", {200, 0}, second);
  SceneObject& buy_a = a.object().create_child("Buy");
  SceneObject& buy_b = b.object().create_child("Buy");
  for (SceneObject* buy : {&buy_a, &buy_b}) {
    buy->add_component<ui::RectTransform>().size_delta = {40, 40};
    buy->add_component<ui::Image>();
  }
  int bought = 0;
  buy_b.add_component<ui::Button>().on_click.push_back([&] { ++bought; });
  ASSERT_TRUE(player().load_text("tap Slot2/Buy\n"));
  play_to_end();
  frames(1);
  EXPECT_EQ(bought, 1);
  // The click goes to the inner button alone: neither enclosing slot button counts it as well.
  EXPECT_EQ(first + second, 0);
}

}  // namespace
