/*
 * Drives the UI through a headless engine and checks what comes out: screen rectangles, hit tests,
 * draw items, control states and the order of callbacks. The fixture's helpers build canvases,
 * boxes and buttons and feed touches to the input system, and frames must run before the UI acts
 * on that input. Layout and hit-test queries are often read straight after a change with no frame
 * in between, so they have to work from current values. Positions count from the bottom-left
 * corner, and the expected numbers rest on a 1280 × 720 screen unless a test reports another size.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/headless_world.h"

namespace {

using namespace engine;
using namespace engine::ui;

// The references handed out by the helpers point into the scene or the engine, so they are good
// only while the object or system behind them lives.
class UiTest : public testing_support::EngineTest {
 protected:
  Input& input() { return engine_.system<Input>(); }
  UiSystem& ui() { return engine_.system<UiSystem>(); }

  // Canvases with a higher sort_order lie over those with a lower one, whatever the order they
  // were made in.
  SceneObject& canvas(const std::string& name, int sort_order = 0) {
    SceneObject& o = scene().create_object(name);
    o.add_component<Canvas>().sort_order = sort_order;
    return o;
  }
  // A box centred `pos` canvas units from its parent's centre.
  SceneObject& box(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size = {100, 100}) {
    SceneObject& o = parent.create_child(name);
    auto& rt = o.add_component<RectTransform>();
    rt.anchored_position = pos;
    rt.size_delta = size;
    // The image is what makes the box drawable and hittable; tests that want a box to be
    // transparent to the pointer switch off its raycast_target.
    o.add_component<Image>();
    return o;
  }
  Button& button(SceneObject& parent, const std::string& name, Vec2 pos, int& clicks) {
    SceneObject& o = box(parent, name, pos);
    auto& b = o.add_component<Button>();
    // The listener keeps a reference to the caller's counter, so the counter has to outlive every
    // click the button can get.
    b.on_click.push_back([&clicks] { ++clicks; });
    return b;
  }
  // Press and release get a frame each, so the UI sees two separate steps. With the default finger
  // the touch id is 1; tests that hold a finger down by hand pick their own id.
  void tap(Vec2 at, int finger = 1) {
    input().feed_touch(finger, TouchAction::down, at);
    frames(1);
    input().feed_touch(finger, TouchAction::up, at);
    frames(1);
  }
  // Half of 1280 × 720, which is where a box with position {0, 0} on a canvas has its centre.
  static constexpr Vec2 kCentre{640, 360};
};

// ---------------------------------------------------------------------------------------------
// Layout

struct LayoutCase {
  Vec2 anchor_min, anchor_max, pivot, size_delta, anchored;
  Rect parent_screen;  // expected screen rect of the parent (for reading the table)
  Rect expected;
};

// Size is the span between the anchors plus size_delta, and the pivot is the point of the element
// that anchored_position places. The panel's anchors span the whole canvas, so it measures 1280 -
// 80 by 720 - 40 and starts at (40, 20).
TEST_F(UiTest, RectanglesFollowAnchorsPivotSizeAndPosition) {
  SceneObject& c = canvas("Canvas");
  SceneObject& panel = c.create_child("Panel");
  auto& prt = panel.add_component<RectTransform>();
  prt.anchor_min = {0, 0};
  prt.anchor_max = {1, 1};
  prt.size_delta = {-80, -40};  // a 1200 × 680 panel inset by 40 / 20 on each side

  // The last row, traced: the anchors span the panel's width of 1200 and no height, so the size is
  // 1200 - 20 = 1180 by 0 + 60 = 60. The pivot is the middle of the top edge and lands on (640,
  // 700), which gives x = 640 - 590 = 50 and y = 700 - 60 = 640. In the second row the corner is
  // the panel's (40, 20) plus (10, 5).
  const LayoutCase cases[] = {
      // centred on the parent, fixed size
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {}, {590, 335, 100, 50}},
      // pinned to the bottom-left corner by its own corner
      {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 5}, {}, {50, 25, 200, 100}},
      // top-right corner, pivot at its own top-right
      {{1, 1}, {1, 1}, {1, 1}, {64, 32}, {0, 0}, {}, {1240 - 64, 700 - 32, 64, 32}},
      // stretched across the top with a margin
      {{0, 1}, {1, 1}, {0.5f, 1}, {-20, 60}, {0, 0}, {}, {50, 640, 1180, 60}},
  };
  for (const auto& lc : cases) {
    SceneObject& e = panel.create_child("E");
    auto& rt = e.add_component<RectTransform>();
    rt.anchor_min = lc.anchor_min;
    rt.anchor_max = lc.anchor_max;
    rt.pivot = lc.pivot;
    rt.size_delta = lc.size_delta;
    rt.anchored_position = lc.anchored;
    const Rect r = rt.screen_rect();
    EXPECT_NEAR(r.x, lc.expected.x, 1e-3f);
    EXPECT_NEAR(r.y, lc.expected.y, 1e-3f);
    EXPECT_NEAR(r.width, lc.expected.width, 1e-3f);
    EXPECT_NEAR(r.height, lc.expected.height, 1e-3f);
  }
}

// By default the scale is the geometric mean of the width and height ratios to 1280 × 720. For
// 2400 × 1080 these are 1.875 and 1.5, so the scale is about 1.677.
TEST_F(UiTest, CanvasScalesFromTheReferenceResolution) {
  SceneObject& c = canvas("Canvas");
  SceneObject& b = box(c, "B", {100, 0});
  auto* rt = b.get_component<RectTransform>();
  struct Case {
    int w, h;
    float scale;
  };
  for (const Case s : {Case{1280, 720, 1}, Case{2560, 1440, 2}, Case{640, 360, 0.5f},
                       Case{2400, 1080, std::sqrt(1.875f * 1.5f)}}) {
    // No frame runs after the new size, so both the scale factor and the rectangle have to be
    // worked out when they are asked for.
    engine_.screen().report_size(s.w, s.h);
    EXPECT_NEAR(c.get_component<Canvas>()->scale_factor(), s.scale, 1e-4f);
    const Rect r = rt->screen_rect();
    EXPECT_NEAR(r.width, 100 * s.scale, 1e-2f);
    // The box stands 100 canvas units right of the centre, so its distance in pixels grows with
    // the scale: at 2560 × 1440 it is 1280 + 200 = 1480.
    EXPECT_NEAR(r.center().x, s.w / 2.0f + 100 * s.scale, 1e-2f) << s.w << "x" << s.h;
    EXPECT_NEAR(r.center().y, s.h / 2.0f, 1e-2f);
  }
  c.get_component<Canvas>()->match_width_or_height = 1;  // follow the height only
  // 1080 / 720 = 1.5; the width ratio of 1.875 no longer counts.
  engine_.screen().report_size(2400, 1080);
  EXPECT_NEAR(c.get_component<Canvas>()->scale_factor(), 1.5f, 1e-4f);
}

// The safe margin moves what stands on a screen canvas in from the left and right edges, and a
// finger finds it where it is drawn; what is marked edge to edge still covers the whole screen.
TEST_F(UiTest, TheSafeMarginKeepsElementsClearOfTheSidesButNotEdgeToEdgeOnes) {
  engine_.screen().safe_margin = 0.1f;  // 128 px of 1280 at each side
  SceneObject& c = canvas("C");
  SceneObject& shade = box(c, "Shade", {0, 0});
  auto& srt = *shade.get_component<RectTransform>();
  srt.anchor_min = {0, 0};
  srt.anchor_max = {1, 1};
  srt.size_delta = {0, 0};
  srt.edge_to_edge = true;
  SceneObject& left = box(c, "Left", {0, 0}, {100, 100});
  auto& lrt = *left.get_component<RectTransform>();
  // Anchored to the middle of the left side with the pivot on its own left edge, the box starts
  // exactly where the margin ends.
  lrt.anchor_min = lrt.anchor_max = {0, 0.5f};
  lrt.pivot = {0, 0.5f};
  SceneObject& inner = box(left, "Inner", {0, 0}, {20, 20});
  inner.get_component<RectTransform>()->edge_to_edge = true;  // only straight on the canvas
  // Under the shade, an area that keeps to the safe margins again.
  SceneObject& area = box(shade, "Area", {0, 0});
  auto& art = *area.get_component<RectTransform>();
  art.anchor_min = {0, 0};
  art.anchor_max = {1, 1};
  art.size_delta = {0, 0};
  art.safe_inset = true;
  // The area takes no hits, so the hit tests below can only land on the shade, the left box or the
  // box inside it.
  area.get_component<Image>()->raycast_target = false;
  frames(1);
  EXPECT_FLOAT_EQ(art.screen_rect().x, 128);
  EXPECT_FLOAT_EQ(art.screen_rect().width, 1280 - 256);
  EXPECT_FLOAT_EQ(srt.screen_rect().x, 0);
  EXPECT_FLOAT_EQ(srt.screen_rect().width, 1280);
  EXPECT_FLOAT_EQ(lrt.screen_rect().x, 128);
  // The left box covers 128 to 228, so its centre is 178. The inner box sits there in spite of its
  // edge_to_edge flag, because its parent is a box and not the canvas.
  EXPECT_FLOAT_EQ(inner.get_component<RectTransform>()->screen_center().x, 178);
  EXPECT_EQ(ui().hit_test({178, 360}), &inner);
  EXPECT_EQ(ui().hit_test({60, 360}), &shade) << "the margin is the shade's, not the element's";
  engine_.screen().safe_margin = 7;  // out of range: held to the largest margin
  // The margin is limited when it is used, and the rectangle follows without a frame.
  EXPECT_FLOAT_EQ(lrt.screen_rect().x, 1280 * Screen::kMaxSafeMargin);
}

TEST_F(UiTest, SetSizeWorksWhateverTheAnchors) {
  SceneObject& c = canvas("Canvas");
  SceneObject& b = box(c, "Icon", {0, 0});
  auto* rt = b.get_component<RectTransform>();
  rt->anchor_min = {0.25f, 0};
  rt->anchor_max = {0.75f, 1};
  // The anchors span 640 × 720 here, so set_size must make up the difference: a size_delta of (384
  // - 640, 128 - 720) = (-256, -592) gives the wanted size. Writing the size straight into
  // size_delta would be right only when both anchors are the same point.
  rt->set_size({384, 128});
  EXPECT_NEAR(rt->size().x, 384, 1e-3f);
  EXPECT_NEAR(rt->size().y, 128, 1e-3f);
}

TEST_F(UiTest, ScaleAndRotationApplyAboutThePivot) {
  SceneObject& c = canvas("Canvas");
  SceneObject& bar = box(c, "Bar", {0, 0}, {200, 20});
  auto* rt = bar.get_component<RectTransform>();
  // Moving the pivot to the left edge moves the bar as well: its left edge now stands on the
  // canvas centre at x = 640, and scaling shrinks it towards that edge.
  rt->pivot = {0, 0.5f};
  bar.transform().set_local_scale({0.5f, 1, 1});  // a progress bar half full
  Rect r = rt->screen_rect();
  EXPECT_NEAR(r.x, 640, 1e-3f);
  EXPECT_NEAR(r.width, 100, 1e-3f);
  bar.transform().set_local_scale({1, 1, 1});
  bar.transform().set_local_euler_angles({0, 0, 90});  // stands up, turning counter-clockwise
  // screen_rect gives the upright box around the turned element. The 200-unit length now runs
  // upwards from the pivot, so the box is 20 wide, 200 high and starts at y = 360.
  r = rt->screen_rect();
  EXPECT_NEAR(r.width, 20, 1e-3f);
  EXPECT_NEAR(r.height, 200, 1e-3f);
  EXPECT_NEAR(r.y, 360, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Hit testing

TEST_F(UiTest, TopMostBlockingElementIsHit) {
  SceneObject& low = canvas("Low", 0);
  SceneObject& high = canvas("High", 5);
  SceneObject& a = box(low, "A", {0, 0});
  SceneObject& a_child = box(a, "AChild", {0, 0}, {20, 20});
  // A covers x from 590 to 690 and B from 660 to 760, so they share 660 to 690. AChild covers 630
  // to 650, clear of B.
  SceneObject& b = box(low, "B", {70, 0});  // later sibling, overlaps A's right side
  EXPECT_EQ(ui().hit_test(kCentre), &a_child) << "children are over their parents";
  EXPECT_EQ(ui().hit_test(kCentre + Vec2(-40, 0)), &a);
  EXPECT_EQ(ui().hit_test(kCentre + Vec2(40, 0)), &b) << "later siblings are over earlier ones";

  SceneObject& cover = box(high, "Cover", {-300, 0});  // a higher canvas made first
  box(high, "Far", {0, 300});
  EXPECT_EQ(ui().hit_test(kCentre + Vec2(-300, 0)), &cover);
  // x = 140 is left of Cover, which spans 290 to 390, and a canvas without an element under the
  // point gives no hit.
  EXPECT_EQ(ui().hit_test(kCentre + Vec2(-500, 0)), nullptr);

  SceneObject& high2 = high;
  // OverB covers 675 to 685 and so lies on the shared strip at x = 680, above both A and B by its
  // canvas's order.
  box(high2, "OverB", {40, 0}, {10, 10});
  high.get_component<Canvas>()->set_enabled(false);
  EXPECT_EQ(ui().hit_test(kCentre + Vec2(40, 0)), &b) << "a disabled canvas takes no hits";
  high.get_component<Canvas>()->set_enabled(true);
  EXPECT_EQ(ui().hit_test(kCentre + Vec2(40, 0))->name, "OverB");

  a_child.get_component<Image>()->raycast_target = false;
  EXPECT_EQ(ui().hit_test(kCentre + Vec2(-5, 0)), &a) << "an element that is not a ray target is transparent";
  b.set_active(false);
  EXPECT_EQ(ui().hit_test(kCentre + Vec2(40, 0))->name, "OverB");
  // x = 635 is inside AChild and A only. AChild is no ray target now, which leaves one hit.
  EXPECT_EQ(ui().hit_test_all(kCentre + Vec2(-5, 0)).size(), 1u);

  SceneObject& world = canvas("World", 100);
  world.get_component<Canvas>()->render_mode = RenderMode::world_space;
  // The label covers the whole screen on the canvas with the highest order, so it would win each
  // hit test if world-space canvases were counted.
  box(world, "Label", {0, 0}, {5000, 5000});
  EXPECT_EQ(ui().hit_test(kCentre + Vec2(-40, 0)), &a) << "world-space canvases take no pointer hits";
}

// The two flags act separately: blocks_raycasts decides whether the panel and its children are
// found by the pointer, and interactable decides whether a control that was found reacts. The
// button below shares its centre with the panel's own button, so the counters tell which of them
// got the tap.
TEST_F(UiTest, NonInteractableGroupLetsTapsThroughUnlessItBlocks) {
  SceneObject& c = canvas("Canvas");
  int below = 0, on_panel = 0;
  Button& under = button(c, "Under", {0, 0}, below);
  SceneObject& panel = box(c, "Panel", {0, 0}, {400, 400});  // drawn over the button
  auto& group = panel.add_component<CanvasGroup>();
  Button& panel_button = button(panel, "PanelButton", {0, 0}, on_panel);

  group.interactable = false;
  group.blocks_raycasts = false;
  tap(kCentre);
  EXPECT_EQ(below, 1) << "a hidden panel swallows no tap";
  EXPECT_EQ(on_panel, 0);
  // Selection goes with the press, so it lands on the button that was really hit under the panel.
  EXPECT_EQ(ui().selected(), &under.object());

  group.blocks_raycasts = true;
  tap(kCentre);
  EXPECT_EQ(below, 1) << "a blocking panel catches the tap";
  EXPECT_EQ(on_panel, 0) << "its own buttons are not interactable";
  EXPECT_EQ(panel_button.state(), SelectionState::disabled);
  EXPECT_EQ(ui().selected(), nullptr) << "pressing a control that cannot be selected lets go";

  group.interactable = true;
  tap(kCentre);
  EXPECT_EQ(on_panel, 1);
  EXPECT_EQ(ui().selected(), &panel_button.object());
}

// Alpha multiplies down the chain, 0.5 × 0.5 = 0.25, and one group that is not interactable
// switches off all below it. ignore_parent_groups cuts the chain above the inner group, leaving
// only its own values.
TEST_F(UiTest, NestedGroupsCombine) {
  SceneObject& c = canvas("Canvas");
  SceneObject& outer = box(c, "Outer", {0, 0}, {300, 300});
  auto& og = outer.add_component<CanvasGroup>();
  SceneObject& inner = box(outer, "Inner", {0, 0});
  auto& ig = inner.add_component<CanvasGroup>();
  og.alpha = 0.5f;
  ig.alpha = 0.5f;
  og.interactable = false;
  EXPECT_FLOAT_EQ(group_alpha(inner), 0.25f);
  EXPECT_FALSE(group_interactable(inner));
  EXPECT_TRUE(group_blocks_raycasts(inner));
  ig.ignore_parent_groups = true;
  EXPECT_FLOAT_EQ(group_alpha(inner), 0.5f);
  EXPECT_TRUE(group_interactable(inner));
  ig.ignore_parent_groups = false;
  og.set_enabled(false);
  EXPECT_FLOAT_EQ(group_alpha(inner), 0.5f) << "a disabled group has no effect";

  std::vector<DrawItem> items;
  // The outer group must be on again, or the inner image would be drawn with 0.8 × 0.5 instead of
  // 0.8 × 0.25 = 0.2.
  og.set_enabled(true);
  inner.get_component<Image>()->color = {1, 0, 0, 0.8f};
  ui().collect_draw_items(items);
  ASSERT_EQ(items.size(), 2u);
  // Items come in drawing order, parent before child, so that the child ends up on top. The
  // image's own colour stays as set; the group alpha goes into the item's colour.
  EXPECT_EQ(items[0].graphic->object().name, "Outer");
  EXPECT_NEAR(items[1].color.a, 0.8f * 0.25f, 1e-6f);
  EXPECT_NEAR(items[1].corners[0].x, 590, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Buttons and selection

TEST_F(UiTest, ChangingTwoColourBlockEntriesKeepsTheOthers) {
  SceneObject& c = canvas("Canvas");
  int clicks = 0;
  Button& tab = button(c, "StoreTab", {0, 0}, clicks);
  // Without a fade the tint takes its new value at once, so exact colours can be compared after a
  // frame.
  tab.colors.fade_duration = 0;
  const ColorBlock before = tab.colors;

  const Color cyan = Color::from_bytes(0, 255, 255);
  ColorBlock cb = tab.colors;
  cb.normal = cyan;
  cb.selected = cyan;
  tab.colors = cb;
  EXPECT_EQ(tab.colors.highlighted, before.highlighted);
  EXPECT_EQ(tab.colors.pressed, before.pressed);
  EXPECT_EQ(tab.colors.disabled, before.disabled);
  EXPECT_EQ(tab.colors.color_multiplier, before.color_multiplier);
  EXPECT_EQ(tab.colors.fade_duration, before.fade_duration);

  frames(1);
  EXPECT_EQ(tab.object().get_component<Image>()->tint, cyan) << "the idle button shows the new normal colour";
  // Selected gets a colour of its own here; with both entries cyan, the last check could not tell
  // selected from normal.
  tab.colors.selected = Color::from_bytes(255, 0, 0);
  input().feed_touch(1, TouchAction::down, kCentre);
  frames(1);
  EXPECT_EQ(tab.state(), SelectionState::pressed);
  EXPECT_EQ(tab.current_tint(), before.pressed) << "pressed keeps its own colour";
  input().feed_touch(1, TouchAction::up, kCentre);
  frames(2);
  EXPECT_EQ(tab.state(), SelectionState::selected);
  EXPECT_EQ(tab.current_tint(), Color::from_bytes(255, 0, 0));
}

TEST_F(UiTest, TintFadesOverTheFadeDurationInRealTime) {
  SceneObject& c = canvas("Canvas");
  int clicks = 0;
  Button& b = button(c, "B", {0, 0}, clicks);
  b.colors.normal = {1, 1, 1, 1};
  b.colors.disabled = {0, 0, 0, 1};
  b.colors.fade_duration = 0.2f;
  frames(1);
  // Zero scale stops game time, so a fade that ran on it would stay at 1 and fail the checks
  // below.
  engine_.time().set_scale(0);  // the game is frozen; buttons still answer
  b.interactable = false;
  frames(3);  // 0.1 s of real time
  // Half of the 0.2 s fade from 1 to 0 has passed. At the same rate seven frames make about 0.23
  // s, past the end, and the tint stays at 0.
  EXPECT_NEAR(b.current_tint().r, 0.5f, 0.02f);
  frames(4);
  EXPECT_FLOAT_EQ(b.current_tint().r, 0);
}

// The press is on A and the release on B, so neither is clicked. The tap at the end shows that B
// does answer at that spot, and that the slide left no finger stuck.
TEST_F(UiTest, ClickNeedsTheReleaseOverTheSameControl) {
  SceneObject& c = canvas("Canvas");
  int a_clicks = 0, b_clicks = 0;
  button(c, "A", {0, 0}, a_clicks);
  button(c, "B", {300, 0}, b_clicks);
  input().feed_touch(3, TouchAction::down, kCentre);
  frames(1);
  input().feed_touch(3, TouchAction::move, kCentre + Vec2(300, 0));
  frames(1);
  input().feed_touch(3, TouchAction::up, kCentre + Vec2(300, 0));
  frames(1);
  EXPECT_EQ(a_clicks, 0);
  EXPECT_EQ(b_clicks, 0);
  tap(kCentre + Vec2(300, 0));
  EXPECT_EQ(b_clicks, 1);
}

TEST_F(UiTest, ListenersMayReplaceTheListDuringAClick) {
  SceneObject& c = canvas("Canvas");
  int clicks = 0, second = 0;
  Button& b = button(c, "Use", {0, 0}, clicks);
  // This listener replaces the list it is itself part of while that list is being called, so the
  // click must not walk the live list. The new listener waits for the next click, and the old ones
  // are gone by then.
  b.on_click.push_back([&] { b.on_click = {[&] { ++second; }}; });
  tap(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(second, 0);
  tap(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(UiTest, TappingNothingDeselects) {
  SceneObject& c = canvas("Canvas");
  int clicks = 0;
  Button& b = button(c, "B", {0, 0}, clicks);
  tap(kCentre);
  EXPECT_EQ(ui().selected(), &b.object());
  tap({10, 10});
  EXPECT_EQ(ui().selected(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Event triggers and the mouse

TEST_F(UiTest, EventTriggerGetsTheWholeTapAndDrag) {
  SceneObject& c = canvas("Canvas");
  SceneObject& fire = box(c, "Fire", {0, 0}, {200, 200});
  auto& trig = fire.add_component<EventTrigger>();
  std::vector<std::string> seen;
  // The returned listener keeps the text pointer by value, since what is gone once note returns;
  // the string literals behind it last for the whole program.
  auto note = [&](const char* what) { return [&seen, what](const PointerEvent&) { seen.emplace_back(what); }; };
  trig.enter.push_back(note("enter"));
  trig.down.push_back(note("down"));
  trig.up.push_back(note("up"));
  trig.click.push_back(note("click"));
  trig.exit.push_back(note("exit"));
  trig.begin_drag.push_back(note("begin"));
  trig.drag.push_back(note("drag"));
  trig.end_drag.push_back(note("end"));

  tap(kCentre);
  // A finger hovers only while it touches, so enter comes with the press and exit after the
  // release. The click follows up.
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));

  seen.clear();
  input().feed_touch(2, TouchAction::down, kCentre);
  frames(1);
  input().feed_touch(2, TouchAction::move, kCentre + Vec2(2, 0));  // under the drag threshold
  frames(1);
  input().feed_touch(2, TouchAction::move, kCentre + Vec2(30, 0));
  // The first move past the threshold gives begin and drag in the same frame; the move to 60 gives
  // the second drag.
  frames(1);
  input().feed_touch(2, TouchAction::move, kCentre + Vec2(60, 0));
  frames(1);
  input().feed_touch(2, TouchAction::up, kCentre + Vec2(60, 0));
  frames(1);
  // The finger lifts at x = 700, still inside the box's 540 to 740, so a click comes even after a
  // drag. The drag ends after the click and before exit.
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "begin", "drag", "drag", "up", "click", "end", "exit"}));

  seen.clear();
  trig.set_enabled(false);  // firing switched off
  tap(kCentre);
  EXPECT_TRUE(seen.empty());
}

TEST_F(UiTest, MouseHoverHighlightsAndLeaves) {
  SceneObject& c = canvas("Canvas");
  int clicks = 0;
  Button& b = button(c, "B", {0, 0}, clicks);
  input().feed_pointer_move({10, 10});
  frames(1);
  EXPECT_EQ(b.state(), SelectionState::normal);
  input().feed_pointer_move(kCentre);
  frames(1);
  EXPECT_EQ(b.state(), SelectionState::highlighted);
  input().feed_pointer_button(0, true);
  frames(1);
  input().feed_pointer_button(0, false);
  frames(1);
  EXPECT_EQ(clicks, 1) << "the mouse clicks as itself, not twice through its stand-in touch";
  EXPECT_EQ(b.state(), SelectionState::selected);
  input().feed_pointer_move({10, 10});
  frames(1);
  // Leaving with the mouse ends only the highlight; the button stays selected until something else
  // is pressed. The tap on empty ground clears that, and only then is the state normal.
  tap({10, 10});
  EXPECT_EQ(b.state(), SelectionState::normal);
}

TEST_F(UiTest, TextEstimatesItsSize) {
  SceneObject& c = canvas("Canvas");
  SceneObject& o = c.create_child("Hint");
  auto& t = o.add_component<Text>();
  t.font_size = 20;
  t.text = "INFO: \n\n Low stamina";
  EXPECT_EQ(t.line_count(), 3);
  const Vec2 s = t.preferred_size();
  EXPECT_NEAR(s.x, 12 * 0.55f * 20, 1e-3f);
  EXPECT_NEAR(s.y, 3 * 1.15f * 20, 1e-3f);
}

}  // namespace

namespace {

TEST_F(UiTest, AFingerTapsOnceAlsoWhenAMouseIsThere) {
  SceneObject& c = canvas("Canvas");
  int clicks = 0;
  button(c, "A", {0, 0}, clicks);
  input().feed_pointer_move({10, 10});  // a desktop mouse somewhere on the window
  frames(1);
  tap(kCentre);
  // The extra frames give a second, late click from the mouse's side time to show up.
  frames(2);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
