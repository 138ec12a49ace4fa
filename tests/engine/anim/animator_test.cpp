/*
 * Plays the Animator on small scenes in a headless engine and compares its state names, normalised
 * times and animated values with numbers worked out by hand. A test builds clips and a controller
 * in code, hangs them on an object through animated(), advances the world with frames() and then
 * reads the result. Unless a test passes its own step, a frame is 1/30 s, and the expected figures
 * rest on that: 15 frames are half a second. Small components on the same object stand in for game
 * code; they receive events, root motion or IK calls and record or answer them. Objects and
 * components given to destroy() go at the end of a frame, so tests that replace something run one
 * more frame before looking.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/util/log.h"
#include "support/headless_world.h"

namespace {

using namespace engine;

// The cover every scene change waits for: alpha 0 → 1 over `length`, then "endfadein".
ControllerRef fade_in_controller(float length) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "fadein";
  clip->length = length;
  // The empty path means the animator's own object; a name such as "Arm" elsewhere means a child.
  // Key times are in seconds, so the last key sits on the clip's end.
  clip->tracks.push_back(Track::floats("", AnimProperty::graphic_alpha, {{0, 0}, {length, 1}}));
  auto c = std::make_shared<AnimatorController>();
  auto& base = c->add_layer("Base");
  // Exit time is in clip lengths, not seconds: 1 leaves when the clip has played through once,
  // whatever its length. The first state added is the one the layer starts in.
  base.add_state("fadein", clip).add_transition("endfadein").at_exit_time(1);
  // No clip and no way out, so the layer rests here and the alpha stays where the fade left it.
  base.add_state("endfadein");
  return c;
}

// The uncover: holds covered until the bool "fadeout", then fades and ends in "endfadeout".
ControllerRef fade_out_controller(float length) {
  auto covered = std::make_shared<AnimationClip>();
  // A clip of no length with a single key simply holds alpha 1 for as long as the state lasts.
  covered->length = 0;
  covered->tracks.push_back(Track::floats("", AnimProperty::canvas_group_alpha, {{0, 1}}));
  auto fade = std::make_shared<AnimationClip>();
  fade->length = length;
  fade->tracks.push_back(Track::floats("", AnimProperty::canvas_group_alpha, {{0, 1}, {length, 0}}));
  auto c = std::make_shared<AnimatorController>();
  c->add_bool("fadeout");
  auto& base = c->add_layer("Base");
  // No exit time here: the bool alone decides when the cover starts to lift, so the covered state
  // can last any number of frames.
  base.add_state("covered", covered).add_transition("fadeout").when("fadeout", Condition::is_true);
  base.add_state("fadeout", fade).add_transition("endfadeout").at_exit_time(1);
  base.add_state("endfadeout");
  return c;
}

// As the scenes' fade-out overlay does: start the fade when first active, finish at the end.
class Fade : public Cloneable<Fade> {
 public:
  // Not owned. It must be set before the object first runs, because start() uses it without a
  // check.
  Animator* get_fade_animator = nullptr;
  bool start_fade_end = false;
  void start() override { get_fade_animator->set_bool("fadeout", true); }
  void step() override {
    // The flag makes the ending happen once. This step runs ahead of the animator's update in a
    // frame, so "endfadeout" is noticed one frame after it is entered.
    if (get_fade_animator->is_in_state(0, "endfadeout") && !start_fade_end) {
      get_fade_animator->set_bool("fadeout", false);
      start_fade_end = true;
      // Switching the object off comes last, because it also resets the animator to its starting
      // state; the state has been read and the flag set by then.
      object().set_active(false);
    }
  }
};

// Records the name of each event it is given, in order of arrival, so tests can check both the
// number per name and the total.
class EventCounter : public Cloneable<EventCounter> {
 public:
  std::vector<std::string> seen;
  bool on_animation_event(std::string_view name) override {
    seen.emplace_back(name);
    return true;
  }
  int count(std::string_view name) const { return static_cast<int>(std::count(seen.begin(), seen.end(), name)); }
};

// The common ground of these tests: the headless engine world plus two helpers, one that attaches
// a controller and one that builds a controller whose clip does nothing but fire events.
class AnimatorTest : public testing_support::EngineTest {
 protected:
  Animator& animated(SceneObject& o, ControllerRef c) {
    auto& a = o.add_component<Animator>();
    // Moved, not copied, so no extra reference stays behind here. The test that swaps controllers
    // in a handler depends on the animator being the last owner.
    a.controller = std::move(c);
    return a;
  }

  // One looping clip of `length` with the given events.
  static ControllerRef looping_events(float length, std::initializer_list<std::pair<float, const char*>> events,
                                      bool looping = true) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = length;
    clip->looping = looping;
    for (auto& [t, n] : events) clip->events.push_back({t, n});
    auto c = std::make_shared<AnimatorController>();
    // The clip has no tracks, so it changes nothing on the object, and tests can use it without an
    // image or a child to animate.
    c->add_layer("Base").add_state("run", clip);
    return c;
  }
};

// ---------------------------------------------------------------------------------------------
// The fade contract

struct FadeCase {
  // Length of the fade clip in seconds of scaled time.
  float length;
  // Seconds per frame before scaling; the clip moves on by dt * time_scale in each frame.
  double dt;
  float time_scale;
};

// Runs the same fade test over several lengths, frame times and time scales.
class FadeInTiming : public AnimatorTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeInTiming, ReachesEndFadeInAfterItsLengthAndNotBefore) {
  const FadeCase fc = GetParam();
  engine_.time().set_scale(fc.time_scale);
  SceneObject& overlay = scene().create_object("FadeIn");
  // Off before the animator is added, so the three frames below must not use up any of the fade.
  overlay.set_active(false);
  auto& image = overlay.add_component<ui::Image>();
  image.color.a = 0;
  Animator& anim = animated(overlay, fade_in_controller(fc.length));

  frames(3, fc.dt);  // inactive: nothing plays
  overlay.set_active(true);
  // The first frame whose end reaches the clip's length. For 0.75 s at 0.1 s a frame that is 7.5,
  // rounded up to 8: after 7 frames the clip stands at 0.7 s, still short. The small subtraction
  // keeps a quotient such as 30.0000001 from being rounded up to 31.
  const int expected = static_cast<int>(std::ceil(fc.length / (fc.dt * fc.time_scale) - 1e-6));
  frames(expected - 1, fc.dt);
  EXPECT_EQ(anim.current_state_name(0), "fadein");
  EXPECT_LT(image.color.a, 1.0f);
  frames(1, fc.dt);
  EXPECT_EQ(anim.current_state_name(0), "endfadein");
  EXPECT_FLOAT_EQ(image.color.a, 1.0f);
  frames(10, fc.dt);
  EXPECT_EQ(anim.current_state_name(0), "endfadein") << "the end state holds";
}

// The cases need 30, 30, 8 and 60 frames. The third does not divide evenly, and the last takes
// twice as long as the first because time runs at half speed.
INSTANTIATE_TEST_SUITE_P(Lengths, FadeInTiming,
                         ::testing::Values(FadeCase{1.0f, 1.0 / 30, 1}, FadeCase{0.5f, 1.0 / 60, 1},
                                           FadeCase{0.75f, 0.1, 1}, FadeCase{1.0f, 1.0 / 30, 0.5f}));

TEST_F(AnimatorTest, FadeInStandsStillAtTimeScaleZero) {
  engine_.time().set_scale(0);
  SceneObject& overlay = scene().create_object("FadeIn");
  overlay.add_component<ui::Image>();
  Animator& anim = animated(overlay, fade_in_controller(0.5f));
  frames(100);
  EXPECT_EQ(anim.current_state_name(0), "fadein");
  // The same animator goes on from where it stood. Fifteen frames are exactly the clip's 0.5 s, so
  // they suffice only if the 100 frozen frames neither moved the clip nor stored up time.
  anim.update_mode = AnimatorUpdateMode::unscaled;  // panels that move while the game is frozen
  frames(15);
  EXPECT_EQ(anim.current_state_name(0), "endfadein");
}

TEST_F(AnimatorTest, BoolDrivenFadeOutReachesEndFadeOutAndTheOverlayFinishes) {
  SceneObject& overlay = scene().create_object("FadeOut");
  overlay.set_active(false);
  auto& group = overlay.add_component<ui::CanvasGroup>();
  Animator& anim = animated(overlay, fade_out_controller(0.5f));
  auto& fade = overlay.add_component<Fade>();
  // Set while the overlay is still off, since start() needs the pointer on the first active frame.
  fade.get_fade_animator = &anim;

  // Without the bool the overlay stays covered.
  SceneObject& other = scene().create_object("Other");
  // The control: the same controller without anyone setting the bool, to show that time alone does
  // not lift the cover.
  Animator& idle = animated(other, fade_out_controller(0.5f));
  other.add_component<ui::CanvasGroup>();

  overlay.set_active(true);
  frames(15);  // first frame takes the transition; 15 frames of 1/30 s make 0.5 s
  EXPECT_EQ(anim.current_state_name(0), "fadeout");
  EXPECT_FALSE(fade.start_fade_end);
  // The frame that took the transition added nothing to the fade, so after 15 frames it has run
  // for 14/30 s. This sixteenth one completes 0.5 s.
  frames(1);
  EXPECT_EQ(anim.current_state_name(0), "endfadeout");
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  // Only now does Fade see the end state and switch the overlay off; had it done so a frame
  // earlier, the animator would already be back in "covered".
  frames(1);
  EXPECT_TRUE(fade.start_fade_end);
  EXPECT_FALSE(overlay.active_self());
  frames(5);
  EXPECT_TRUE(fade.start_fade_end) << "a finished overlay stays finished";
  EXPECT_EQ(idle.current_state_name(0), "covered");
}

// ---------------------------------------------------------------------------------------------
// Events

TEST_F(AnimatorTest, EventFiresOncePerPassAcrossTimeScaleChanges) {
  SceneObject& o = scene().create_object("Zombie");
  auto& counter = o.add_component<EventCounter>();
  animated(o, looping_events(1.0f, {{0.5f, "FightHit"}}));

  frames(10);  // 0.333 s
  engine_.time().set_scale(0);
  // The clip is held at 0.333 s, short of the event, for 20 frames.
  frames(20);
  EXPECT_EQ(counter.count("FightHit"), 0);
  engine_.time().set_scale(3);
  frames(10);  // +1.0 s: 1.333 s, passed 0.5 once
  EXPECT_EQ(counter.count("FightHit"), 1);
  engine_.time().set_scale(0.25f);
  frames(40);  // +0.333 s: 1.667 s, passed 1.5
  EXPECT_EQ(counter.count("FightHit"), 2);
  engine_.time().set_scale(1);
  frames(24);  // +0.8 s: 2.467 s, not yet 2.5
  EXPECT_EQ(counter.count("FightHit"), 2);
  // Two more frames reach 2.533 s, past the event's third pass at 2.5.
  frames(2);
  EXPECT_EQ(counter.count("FightHit"), 3);
}

TEST_F(AnimatorTest, LargeStepsAndLoopEdgesFireEachPassOnce) {
  SceneObject& o = scene().create_object("Walker");
  auto& counter = o.add_component<EventCounter>();
  Animator& a = animated(o, looping_events(1.0f, {{0.0f, "Step"}, {0.5f, "Mid"}, {1.0f, "End"}}));
  // Called directly rather than through a frame, to cover several loops in one step. The counts
  // below are 3 + 3 + 2, the 8 that the last check expects. An event at the very start fires on
  // entering the clip, and one at the very end fires as the clip wraps.
  a.update(2.6f);  // passes 0, 1 and 2 begin; 0.5, 1.5, 2.5 passed; ends at 1 and 2
  EXPECT_EQ(counter.count("Step"), 3);
  EXPECT_EQ(counter.count("Mid"), 3);
  EXPECT_EQ(counter.count("End"), 2);
  a.update(0);
  EXPECT_EQ(counter.seen.size(), 8u) << "no time, no events";
}

TEST_F(AnimatorTest, EventsOfAClipThatDoesNotLoopFireOnce) {
  SceneObject& o = scene().create_object("Dog");
  auto& counter = o.add_component<EventCounter>();
  animated(o, looping_events(0.5f, {{0.25f, "Bite"}, {0.5f, "Done"}}, false));
  // Three seconds, six times the clip's length: a clip that wrapped would repeat both events.
  // "Done" lies exactly on the end and must still fire.
  frames(90);
  EXPECT_EQ(counter.count("Bite"), 1);
  EXPECT_EQ(counter.count("Done"), 1);
}

TEST_F(AnimatorTest, EventNobodyRunsIsLoggedOnce) {
  log::Capture capture;
  SceneObject& o = scene().create_object("Lonely");
  animated(o, looping_events(0.2f, {{0.1f, "Nobody"}}));
  // One second is five passes of the clip, so the event goes unanswered five times but is reported
  // once.
  frames(30);
  EXPECT_EQ(capture.count(log::Level::warning, "Nobody"), 1u);
}

// ---------------------------------------------------------------------------------------------
// Parameters

TEST_F(AnimatorTest, DampedFloatConvergesWithoutOvershootAtAnyFrameRate) {
  auto c = std::make_shared<AnimatorController>();
  c->add_float("Forward");
  c->add_layer("Base").add_state("move");
  SceneObject& o = scene().create_object("Zombie");
  Animator& a = animated(o, c);

  // Sends the value from 0 towards 1 with a damping time of 0.1 s and returns where it ends. Each
  // step must not fall back or pass the target.
  auto run = [&](float dt, float seconds) {
    a.set_float("Forward", 0);
    float last = 0;
    // Rounded, not cut off: 0.1 s at 1/30 s may come out as 2.9999 in floats, and that must still
    // give 3 steps.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i) {
      a.set_float("Forward", 1, 0.1f, dt);
      EXPECT_GE(a.get_float("Forward"), last);
      EXPECT_LE(a.get_float("Forward"), 1.0f);
      last = a.get_float("Forward");
    }
    return last;
  };
  // The same 0.1 s is taken in 3 steps here and in 12 below; the two results may differ by no more
  // than 0.03.
  const float at_30 = run(1 / 30.0f, 0.1f);
  const float at_120 = run(1 / 120.0f, 0.1f);
  EXPECT_NEAR(at_30, at_120, 0.03f) << "the spring does not depend on the frame rate";
  EXPECT_GT(at_30, 0.4f);
  // Ten damping times are enough to arrive within a thousandth of the target.
  EXPECT_NEAR(run(1 / 30.0f, 1.0f), 1.0f, 1e-3f);

  a.set_float("Forward", 0.3f, 0.1f, 0);  // no time: no change
  EXPECT_NEAR(a.get_float("Forward"), 1.0f, 1e-3f);
  a.set_float("Forward", 0.3f, 0, 1 / 30.0f);  // no damping: at once
  EXPECT_FLOAT_EQ(a.get_float("Forward"), 0.3f);
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedAndIgnored) {
  log::Capture capture;
  SceneObject& o = scene().create_object("Notice");
  Animator& a = animated(o, fade_in_controller(1));
  a.set_bool("nope", true);
  // Repeated on purpose: the second use of an unknown name must not add a second warning.
  a.set_bool("nope", true);
  EXPECT_FALSE(a.get_bool("nope"));
  a.play("missing");
  // The failed play() leaves the layer in its starting state; no frame has run yet.
  EXPECT_EQ(a.current_state_name(0), "fadein");
  EXPECT_EQ(capture.count(log::Level::warning, "'nope'"), 1u);
  EXPECT_EQ(capture.count(log::Level::warning, "'missing'"), 1u);
}

// ---------------------------------------------------------------------------------------------
// States, layers, lifetime

TEST_F(AnimatorTest, PlayRestartsFromTheGivenTimeOrKeepsARunningState) {
  // The notice animator: "show" and a state "fadeout" that is restarted for each notice.
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 2;
  clip->tracks.push_back(Track::floats("", AnimProperty::graphic_alpha, {{0, 1}, {2, 0}}));
  auto c = std::make_shared<AnimatorController>();
  c->add_bool("show");
  auto& base = c->add_layer("Base");
  // First in the layer, so the animator starts here, and "fadeout" is reached only through play().
  base.add_state("hidden");
  base.add_state("fadeout", clip);
  SceneObject& o = scene().create_object("Notice");
  auto& text = o.add_component<ui::Image>();
  Animator& a = animated(o, c);

  // The arguments are state, layer and normalised start time. Giving a time asks for a restart,
  // even if the state is already playing.
  a.play("fadeout", 0, 0);
  // One second of the two: normalised time 0.5, and alpha halfway from 1 to 0.
  frames(30);
  EXPECT_NEAR(a.normalized_time(0), 0.5f, 1e-4f);
  EXPECT_NEAR(text.color.a, 0.5f, 1e-4f);
  a.play("fadeout");  // already playing: keeps running
  frames(1);
  EXPECT_GT(a.normalized_time(0), 0.5f);
  a.play("fadeout", 0, 0);  // restarts
  // The restart shows at once, before the next frame.
  EXPECT_FLOAT_EQ(a.normalized_time(0), 0.0f);
  // One frame is 1/30 s of a 2 s clip, so alpha drops by 1/60.
  frames(1);
  EXPECT_NEAR(text.color.a, 1 - 1 / 60.0f, 1e-4f);
  // Layer -1 leaves the layer open, and the state is found by its name. Starting at 0.75 is 1.5 s
  // into the clip, where alpha is 0.25; the next frame takes off another 1/60.
  a.play("fadeout", -1, 0.75f);
  frames(1);
  EXPECT_NEAR(text.color.a, 0.25f - 1 / 60.0f, 1e-4f);
}

TEST_F(AnimatorTest, HigherLayersOverrideByTheirWeight) {
  auto low = std::make_shared<AnimationClip>();
  low->length = 1;
  // A single key holds its value throughout, so the arm's height depends on the layer weights
  // alone.
  low->tracks.push_back(Track::vectors("Arm", AnimProperty::local_position, {{0, {0, 0, 0}}}));
  auto high = std::make_shared<AnimationClip>();
  high->length = 1;
  high->tracks.push_back(Track::vectors("Arm", AnimProperty::local_position, {{0, {0, 2, 0}}}));
  auto c = std::make_shared<AnimatorController>();
  c->add_layer("Base").add_state("idle", low);
  // Starts with weight 0: the layer plays but has no effect on the pose until its weight is
  // raised.
  c->add_layer("Weapon", 0).add_state("raised", high);
  SceneObject& o = scene().create_object("Holder");
  SceneObject& arm = o.create_child("Arm");
  Animator& a = animated(o, c);

  frames(1);
  EXPECT_FLOAT_EQ(arm.transform().local_position().y, 0);
  a.set_layer_weight(1, 1);
  frames(1);
  EXPECT_FLOAT_EQ(arm.transform().local_position().y, 2);
  // A quarter of the way from the lower layer's 0 to this layer's 2 gives 0.5.
  a.set_layer_weight(1, 0.25f);
  frames(1);
  EXPECT_FLOAT_EQ(arm.transform().local_position().y, 0.5f);
  // Weight changes on layer 0 have no effect.
  a.set_layer_weight(0, 0);
  EXPECT_FLOAT_EQ(a.layer_weight(0), 1) << "the base layer always plays fully";
}

TEST_F(AnimatorTest, CrossfadeBlendsAndReportsTheSourceUntilDone) {
  auto a_clip = std::make_shared<AnimationClip>();
  a_clip->length = 1;
  a_clip->looping = true;
  // One clip holds 0 and the other 1, so the image's alpha reads directly as the weight of the
  // crossfade.
  a_clip->tracks.push_back(Track::floats("", AnimProperty::graphic_alpha, {{0, 0}, {1, 0}}));
  auto b_clip = std::make_shared<AnimationClip>();
  b_clip->length = 1;
  b_clip->looping = true;
  b_clip->tracks.push_back(Track::floats("", AnimProperty::graphic_alpha, {{0, 1}, {1, 1}}));
  auto c = std::make_shared<AnimatorController>();
  c->add_trigger("go");
  auto& base = c->add_layer("Base");
  base.add_state("a", a_clip).add_transition("b").when("go", Condition::trigger_set).over(0.5f);
  base.add_state("b", b_clip);
  SceneObject& o = scene().create_object("Blend");
  auto& img = o.add_component<ui::Image>();
  Animator& an = animated(o, c);

  an.set_trigger("go");
  frames(1);  // the transition starts
  EXPECT_FALSE(an.get_bool("go")) << "a trigger is used up by its transition";
  // The frame that started the transition does not count towards it: 8/30 s of 0.5 s is a weight
  // of 0.533.
  frames(8);  // 8/30 of 0.5 s into the fade
  EXPECT_TRUE(an.in_transition(0));
  EXPECT_EQ(an.current_state_name(0), "a");
  EXPECT_EQ(an.next_state_name(0), "b");
  EXPECT_NEAR(img.color.a, (8 / 30.0f) / 0.5f, 1e-3f);
  // Sixteen frames are 0.533 s, past the 0.5 s of the crossfade, so the target is now the current
  // state.
  frames(8);
  EXPECT_FALSE(an.in_transition(0));
  EXPECT_EQ(an.current_state_name(0), "b");
  EXPECT_FLOAT_EQ(img.color.a, 1);
}

TEST_F(AnimatorTest, DeactivationResetsToDefaultsUnlessKept) {
  SceneObject& o = scene().create_object("Overlay");
  Animator& a = animated(o, fade_out_controller(0.5f));
  o.add_component<ui::CanvasGroup>();
  a.set_bool("fadeout", true);
  // One second leaves room for the frame that takes the transition and the 0.5 s fade after it.
  frames(30);
  EXPECT_EQ(a.current_state_name(0), "endfadeout");
  o.set_active(false);
  // No frame runs before the checks, so the reset must come from switching the object off and on,
  // not from a later update.
  o.set_active(true);
  EXPECT_EQ(a.current_state_name(0), "covered");
  EXPECT_FALSE(a.get_bool("fadeout"));

  a.keep_state_on_disable = true;
  // The reset above cleared the bool, so it has to be set again for the second round.
  a.set_bool("fadeout", true);
  frames(30);
  o.set_active(false);
  o.set_active(true);
  EXPECT_EQ(a.current_state_name(0), "endfadeout");
}

TEST_F(AnimatorTest, CopiesShareTheControllerButNotThePlayback) {
  SceneObject& tmpl = scene().create_object("Template");
  tmpl.add_component<ui::Image>();
  animated(tmpl, fade_in_controller(1));
  frames(15);
  // Copied halfway through the fade, so a copy that took over the playback would start at 0.5
  // instead of 0.
  SceneObject& copy = engine_.instantiate(tmpl);
  Animator* orig = tmpl.get_component<Animator>();
  Animator* dup = copy.get_component<Animator>();
  EXPECT_EQ(orig->controller, dup->controller);
  EXPECT_NEAR(orig->normalized_time(0), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(dup->normalized_time(0), 0.0f);
  // The original completes its second here, while the copy has had only half of one.
  frames(15);
  EXPECT_EQ(orig->current_state_name(0), "endfadein");
  EXPECT_EQ(dup->current_state_name(0), "fadein");
}

TEST_F(AnimatorTest, ActiveTrackSwitchesAChildOnAndOff) {
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 1;
  clip->tracks.push_back(Track::floats("Flash", AnimProperty::active, {{0, 0}, {0.5f, 1}}));
  auto c = std::make_shared<AnimatorController>();
  c->add_layer("Base").add_state("shot", clip);
  SceneObject& o = scene().create_object("Gun");
  SceneObject& flash = o.create_child("Flash");
  animated(o, c);
  // At 0.333 s a straight line between the keys would already give 0.667, yet the child must still
  // be off: the switch happens at the 0.5 s key. The six frames after the check reach 0.533 s.
  frames(10);
  EXPECT_FALSE(flash.active_self());
  frames(6);
  EXPECT_TRUE(flash.active_self());
}

// ---------------------------------------------------------------------------------------------
// Root motion and IK

class MoveCatcher : public Cloneable<MoveCatcher>, public RootMotionListener {
 public:
  // Sum of the movement reported in each update. The object itself is not moved, because a
  // listener takes over that job from the animator.
  Vec3 total{0, 0, 0};
  int calls = 0;
  void on_animator_move(Animator& a) override {
    total += a.delta_position();
    ++calls;
  }
};

// Sets the left hand's goal in each IK call and turns its weight on or off by `active`, so a test
// can see whether the hook ran again after a change.
class HandPose : public Cloneable<HandPose>, public AnimatorIkListener {
 public:
  bool active = true;
  void on_animator_ik(Animator& a, int) override {
    a.set_ik_position_weight(IkGoal::left_hand, active ? 1 : 0);
    a.set_ik_position(IkGoal::left_hand, {1, 2, 3});
    a.set_look_at_weight(0);
  }
};

ControllerRef walk_controller() {
  auto walk = std::make_shared<AnimationClip>();
  walk->length = 1;
  walk->looping = true;
  // Movement per second: 2 units along the object's own forward axis, without a break where the
  // clip loops.
  walk->set_constant_root_motion({0, 0, 2});
  auto c = std::make_shared<AnimatorController>();
  c->add_layer("Base").add_state("walk", walk);
  return c;
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectAlongItsFacing) {
  SceneObject& o = scene().create_object("Zombie");
  o.transform().set_rotation(euler_degrees({0, 90, 0}));  // facing +x
  Animator& a = animated(o, walk_controller());
  a.apply_root_motion = true;
  frames(45);  // 1.5 s, across a loop
  EXPECT_NEAR(o.transform().position().x, 3.0f, 1e-3f);
  EXPECT_NEAR(o.transform().position().z, 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, RootMotionGoesToTheHookInsteadWhenThereIsOne) {
  SceneObject& o = scene().create_object("Zombie");
  auto& catcher = o.add_component<MoveCatcher>();
  Animator& a = animated(o, walk_controller());
  a.apply_root_motion = true;
  frames(30);
  EXPECT_EQ(catcher.calls, 30);
  EXPECT_NEAR(catcher.total.z, 2.0f, 1e-3f);
  EXPECT_NEAR(glm::length(o.transform().position()), 0.0f, 1e-6f) << "the hook moves the body";
  // Half speed halves the root motion too: this second adds 1 unit to the 2 already collected.
  a.speed = 0.5f;
  frames(30);
  EXPECT_NEAR(catcher.total.z, 3.0f, 1e-3f);
}

// A crowd out of view keeps its states, events and root motion but writes no pose.
TEST_F(AnimatorTest, CulledAnimatorWritesItsPoseOnlyWhileSeen) {
  SceneObject& eye = scene().create_object("Eye");
  eye.tag = "ViewCamera";
  // Left at the origin, looking along +z and seeing 50 units far. The cases below stand ahead of
  // it, behind it, beyond the far plane and about 72 degrees off to the side.
  eye.add_component<Camera>().far_clip = 50;
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 1;
  clip->looping = true;
  clip->set_constant_root_motion({0, 0, 1});
  clip->tracks.push_back(Track::vectors("Arm", AnimProperty::local_euler, {{0, {0, 0, 0}}, {1, {90, 0, 0}}}));
  auto c = std::make_shared<AnimatorController>();
  c->add_layer("Base").add_state("walk", clip);

  struct Case {
    Vec3 at;
    bool seen;
  };
  for (const Case& k : {Case{{0, 0, 10}, true}, Case{{0, 0, -10}, false}, Case{{0, 0, 80}, false}, Case{{30, 0, 10}, false}}) {
    SceneObject& z = scene().create_object("Zombie");
    z.transform().set_position(k.at);
    SceneObject& arm = z.create_child("Arm");
    // Takes the root motion, so the object stays where it was placed and does not walk in or out
    // of view during the case.
    auto& catcher = z.add_component<MoveCatcher>();
    Animator& a = animated(z, c);
    a.culling = AnimatorCulling::pose_when_seen;
    frames(15);
    // After 0.5 s the arm stands at 45 degrees if the pose was written and still at 0 if not; the
    // limit of 1 tells the two apart.
    EXPECT_EQ(arm.transform().local_euler_angles().x > 1, k.seen) << "at z " << k.at.z << ", x " << k.at.x;
    EXPECT_NEAR(catcher.total.z, 0.5f, 1e-3f) << "root motion runs either way";
    engine_.destroy(z);
    // Lets the destruction take effect, so the next case starts without this object.
    frames(1);
  }
}

// The turn of root motion is reported and applied whether or not the pose is written.
TEST_F(AnimatorTest, RootMotionTurnsWhetherSeenOrNot) {
  SceneObject& eye = scene().create_object("Eye");
  eye.tag = "ViewCamera";
  eye.add_component<Camera>().far_clip = 50;
  auto walk = std::make_shared<AnimationClip>();
  walk->length = 1;
  walk->looping = true;
  walk->set_constant_root_motion({0, 0, 1}, 90);  // 3 degrees a frame
  auto c = std::make_shared<AnimatorController>();
  c->add_layer("Base").add_state("walk", walk);

  struct Case {
    Vec3 at;
    bool hook;
  };
  for (const Case& k : {Case{{0, 0, 10}, false}, Case{{0, 0, -10}, false}, Case{{0, 0, 10}, true}, Case{{0, 0, -10}, true}}) {
    SceneObject& z = scene().create_object("Zombie");
    z.transform().set_position(k.at);
    if (k.hook) z.add_component<MoveCatcher>();
    Animator& a = animated(z, c);
    a.culling = AnimatorCulling::pose_when_seen;
    a.apply_root_motion = true;
    frames(15);
    const Quat step = euler_degrees({0, 3, 0});
    // A quaternion and its negative are the same turn, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(a.delta_rotation(), step)), 1.0f, 1e-6f) << "z " << k.at.z << ", hook " << k.hook;
    // Fifteen frames of 3 degrees make 45. With a hook the object stays unturned, since
    // MoveCatcher only adds up positions.
    EXPECT_NEAR(z.transform().euler_angles().y, k.hook ? 0.0f : 45.0f, 1e-2f) << "z " << k.at.z << ", hook " << k.hook;
    engine_.destroy(z);
    frames(1);
  }
}

// Coming back into view, the pose is written at once, from where the clip has got to.
TEST_F(AnimatorTest, CulledAnimatorPosesAgainAsSoonAsItIsSeen) {
  SceneObject& eye = scene().create_object("Eye");
  eye.tag = "ViewCamera";
  eye.add_component<Camera>().far_clip = 50;
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 3;
  clip->tracks.push_back(Track::vectors("Arm", AnimProperty::local_euler, {{0, {0, 0, 0}}, {3, {60, 0, 0}}}));
  auto c = std::make_shared<AnimatorController>();
  c->add_layer("Base").add_state("swing", clip);
  SceneObject& z = scene().create_object("Zombie");
  z.transform().set_position({0, 0, 10});
  SceneObject& arm = z.create_child("Arm");
  Animator& a = animated(z, c);
  a.culling = AnimatorCulling::pose_when_seen;
  auto arm_x = [&] { return arm.transform().local_euler_angles().x; };

  frames(15);  // 0.5 s
  // The arm turns 20 degrees a second, so half a second gives 10.
  EXPECT_NEAR(arm_x(), 10.0f, 1e-2f);
  z.transform().set_position({0, 0, -10});
  frames(30);
  EXPECT_NEAR(arm_x(), 10.0f, 1e-2f) << "out of view the pose stays";
  z.transform().set_position({0, 0, 10});
  // The clip kept running unseen: 15 + 30 + 1 frames are 1.533 s, which is 30.667 degrees. Had it
  // paused, the arm would be near 10.7.
  frames(1);  // 1.533 s
  EXPECT_NEAR(arm_x(), 60.0f * a.normalized_time(), 1e-2f);
  EXPECT_NEAR(arm_x(), 30.667f, 1e-2f);
}

// A handler may give a culled animator another controller, dropping the last hold on the old one.
TEST_F(AnimatorTest, EventHandlerMaySwapTheControllerOfACulledAnimator) {
  class Swapper : public Cloneable<Swapper> {
   public:
    Animator* animator = nullptr;
    ControllerRef next;
    bool on_animation_event(std::string_view) override {
      // Replaces the reference through which the running animator owns its controller, in the
      // middle of that animator's own update.
      animator->controller = next;
      animator->play("after");  // binds the new one at once
      return true;
    }
  };
  SceneObject& o = scene().create_object("Zombie");
  auto& swapper = o.add_component<Swapper>();
  Animator& a = animated(o, looping_events(0.2f, {{0.1f, "Swap"}}));
  a.culling = AnimatorCulling::pose_when_seen;  // no camera: never seen
  // A weak reference sees the old controller go without keeping it alive.
  std::weak_ptr<const AnimatorController> before = a.controller;
  auto next = std::make_shared<AnimatorController>();
  next->add_layer("Base").add_state("after");
  swapper.animator = &a;
  swapper.next = next;
  // Enough to pass the event once, and so to make the swap.
  frames(4);
  EXPECT_TRUE(before.expired()) << "the old controller went during its animator's update";
  EXPECT_EQ(a.current_state_name(), "after");
  // Further updates show that the animator goes on working with the new controller.
  frames(2);
  EXPECT_EQ(a.current_state_name(), "after");
}

// An animated child that was destroyed is looked for again: one of the same name put in its
// place is animated instead.
TEST_F(AnimatorTest, AReplacedChildIsAnimatedInsteadOfTheDestroyedOne) {
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 1;
  clip->looping = true;
  clip->tracks.push_back(Track::vectors("Body/Arm", AnimProperty::local_position, {{0, {1, 2, 3}}, {1, {1, 2, 3}}}));
  auto c = std::make_shared<AnimatorController>();
  c->add_layer("Base").add_state("hold", clip);
  SceneObject& o = scene().create_object("Zombie");
  SceneObject& body = o.create_child("Body");
  SceneObject& first = body.create_child("Arm");
  animated(o, c);
  // Binds the track to the first arm, so that what follows is a replacement and not a first
  // lookup.
  frames(1);
  EXPECT_EQ(first.transform().local_position(), Vec3(1, 2, 3));
  engine_.destroy(first);  // at the end of the frame
  // Both arms exist until the frame ends, under the same name.
  SceneObject& second = body.create_child("Arm");
  // The first arm goes at the end of the first frame; the second frame then has to find the new
  // one. `first` must not be used after this.
  frames(2);
  EXPECT_EQ(second.transform().local_position(), Vec3(1, 2, 3));
}

// One component may take both the root motion and the IK; the other hooks keep their order.
TEST_F(AnimatorTest, HooksAreFoundAgainWhenTheObjectsComponentsChange) {
  class Both : public Cloneable<Both>, public RootMotionListener, public AnimatorIkListener {
   public:
    std::vector<std::string>* log = nullptr;
    void on_animator_move(Animator&) override { log->push_back("both.move"); }
    void on_animator_ik(Animator&, int) override { log->push_back("both.ik"); }
  };
  class IkOnly : public Cloneable<IkOnly>, public AnimatorIkListener {
   public:
    std::vector<std::string>* log = nullptr;
    void on_animator_ik(Animator&, int) override { log->push_back("ik"); }
  };
  std::vector<std::string> log;
  SceneObject& o = scene().create_object("Zombie");
  auto& both = o.add_component<Both>();
  // Both listeners write to one list, so it shows the order across components: the move comes
  // before the IK calls, and those follow the order in which the components were added.
  both.log = &log;
  o.add_component<IkOnly>().log = &log;
  Animator& a = animated(o, walk_controller());
  a.apply_root_motion = true;
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"both.move", "both.ik", "ik"}));
  EXPECT_NEAR(glm::length(o.transform().position()), 0.0f, 1e-6f) << "the hook moves the body";
  engine_.destroy(both);
  frames(1);  // destroyed at the end of this frame
  // Drops what was logged in the frame that still had the old hook, so the count below starts
  // clean.
  log.clear();
  // Half a second at 2 units a second makes the 1 unit checked below, now applied by the animator
  // itself.
  frames(15);
  EXPECT_EQ(log, std::vector<std::string>(15, "ik"));
  EXPECT_NEAR(o.transform().position().z, 1.0f, 1e-3f) << "without a hook the animator moves the object";
}

TEST_F(AnimatorTest, IkHookRunsEveryUpdate) {
  SceneObject& o = scene().create_object("Soldier");
  auto& pose = o.add_component<HandPose>();
  Animator& a = animated(o, walk_controller());
  frames(1);
  EXPECT_FLOAT_EQ(a.ik_position_weight(IkGoal::left_hand), 1);
  EXPECT_EQ(a.ik_position(IkGoal::left_hand), Vec3(1, 2, 3));
  pose.active = false;
  // The weight follows in the next frame, which shows that the hook was called again and not just
  // once at the start.
  frames(1);
  EXPECT_FLOAT_EQ(a.ik_position_weight(IkGoal::left_hand), 0);
}

TEST_F(AnimatorTest, BlendTreeMixesRootMotionByItsParameter) {
  auto idle = std::make_shared<AnimationClip>();
  idle->length = 1;
  idle->looping = true;
  auto run = std::make_shared<AnimationClip>();
  run->length = 1;
  run->looping = true;
  run->set_constant_root_motion({0, 0, 4});
  auto c = std::make_shared<AnimatorController>();
  c->add_float("Forward");
  State& s = c->add_layer("Base").add_state("move");
  s.blend.parameter = "Forward";
  // The first number is the parameter value at which the clip plays alone. At 0.5, halfway between
  // the two, the movement is half of 0 plus half of 4: 2 units in a second.
  s.blend.entries = {{0, idle, 1}, {1, run, 1}};
  SceneObject& o = scene().create_object("Runner");
  auto& catcher = o.add_component<MoveCatcher>();
  Animator& a = animated(o, c);
  a.set_float("Forward", 0.5f);
  frames(30);
  EXPECT_NEAR(catcher.total.z, 2.0f, 1e-3f);
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStill) {
  SceneObject& o = scene().create_object("Dead");
  o.add_component<ui::Image>();
  Animator& a = animated(o, fade_in_controller(0.5f));
  a.set_enabled(false);
  frames(30);
  EXPECT_EQ(a.current_state_name(0), "fadein");
  EXPECT_FLOAT_EQ(a.normalized_time(0), 0);
  // A disabled animator is not counted by the system, and this scene has no other.
  EXPECT_EQ(engine_.system<AnimatorSystem>().count(), 0u);
}

}  // namespace
