// Timed sequences and background scene loads.
#include <string>
#include <vector>

#include "support/headless_world.h"

namespace {

using engine::SceneObject;
using engine::Sequence;

// Its log shows how far run() has got: entries are written right before or right after a
// suspension point, so the last one tells where the coroutine stands.
class Waiter : public engine::Cloneable<Waiter> {
 public:
  std::vector<std::string> log;
  bool flag = false;
  double seconds = 1.0;

  Sequence inner() {
    log.push_back("inner");
    co_await engine::next_frame();
    log.push_back("inner done");
  }
  Sequence run() {
    log.push_back("begin");
    co_await engine::wait_seconds(seconds);
    log.push_back("waited");
    co_await engine::next_frame();
    log.push_back("next frame");
    // The lambda reads flag through this, so the component must outlive the wait; tests set flag
    // from outside, between frames.
    co_await engine::wait_until([this] { return flag; });
    log.push_back("flag");
    // inner() runs up to its own wait in the frame that starts it, and once it finishes, run()
    // goes on to "end" in that same frame.
    co_await inner();
    log.push_back("end");
  }
};

class SequencesTest : public testing_support::EngineTest {};

TEST_F(SequencesTest, RunsAtOnceThenResumesOnScaledTime) {
  auto& w = scene().create_object("w").add_component<Waiter>();
  w.start_sequence(w.run());
  EXPECT_EQ(w.log, (std::vector<std::string>{"begin"}));

  frames(29);  // 29/30 s
  EXPECT_EQ(w.log.size(), 1u);
  frames(1);  // 1 s reached
  EXPECT_EQ(w.log.back(), "waited");
  frames(1);
  EXPECT_EQ(w.log.back(), "next frame");
  frames(3);
  EXPECT_EQ(w.log.back(), "next frame");
  w.flag = true;
  frames(1);
  EXPECT_EQ(w.log, (std::vector<std::string>{"begin", "waited", "next frame", "flag", "inner"}));
  frames(1);
  EXPECT_EQ(w.log, (std::vector<std::string>{"begin", "waited", "next frame", "flag", "inner", "inner done", "end"}));
  EXPECT_EQ(engine_.sequences().count(), 0u);
}

TEST_F(SequencesTest, ScaledWaitStandsStillAtTimeScaleZero) {
  auto& w = scene().create_object("w").add_component<Waiter>();
  w.start_sequence(w.run());
  engine_.time().set_scale(0);
  // 300 frames are 10 s of unscaled time, yet the wait keeps its full second, which the 30 frames
  // after the scale returns to 1 then use up.
  frames(300);
  EXPECT_EQ(w.log.size(), 1u);
  EXPECT_EQ(engine_.time().now(), 0.0);
  engine_.time().set_scale(1);
  frames(30);
  EXPECT_EQ(w.log.back(), "waited");
}

TEST_F(SequencesTest, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
  SceneObject& a = scene().create_object("a");
  auto& wa = a.add_component<Waiter>();
  wa.start_sequence(wa.run());
  SceneObject& b = scene().create_object("b");
  auto& wb = b.add_component<Waiter>();
  wb.start_sequence(wb.run());

  a.set_active(false);
  engine_.destroy(b);
  // 60 frames are 2 s, twice the wait. Had deactivation merely paused the sequence, the second
  // batch of 60 would add "waited" to the log.
  frames(60);
  a.set_active(true);
  frames(60);
  EXPECT_EQ(wa.log, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(engine_.sequences().count(), 0u);
  // Not started on an inactive object at all.
  a.set_active(false);
  EXPECT_EQ(wa.start_sequence(wa.run()), 0u);
}

TEST_F(SequencesTest, SequenceMayDeactivateItsOwnObject) {
  class SelfOff : public engine::Cloneable<SelfOff> {
   public:
    int after = 0;
    Sequence run() {
      co_await engine::next_frame();
      object().set_active(false);
      ++after;  // the frame lives on until the sequence next suspends
      co_await engine::next_frame();
      ++after;
    }
  };
  auto& s = scene().create_object("s").add_component<SelfOff>();
  s.start_sequence(s.run());
  // Five frames would be ample for the second increment, so a count of 1 shows that the sequence
  // was dropped at its second wait.
  frames(5);
  EXPECT_EQ(s.after, 1);
}

TEST(SceneLoadTest, ProgressHoldsAtNinetyUntilActivationIsAllowed) {
  engine::EngineConfig config;
  config.data_dir = testing_support::fresh_data_dir();
  config.load_seconds = 0.5;
  engine::Engine eng(config);
  int built = 0;
  eng.scene_table().add(0, "From", [](engine::Scene& s) { s.create_object("old"); });
  eng.scene_table().add(2, "Mission", [&](engine::Scene& s) {
    ++built;
    s.create_object("level");
  });
  eng.open_scene(0);

  auto load = eng.load_scene_async(2);
  load->allow_activation = false;
  // Below zero, so the first comparison holds even if progress starts at 0.
  float last = -1;
  // Ten frames of 0.1 s make 1 s, twice load_seconds, so by the end only allow_activation holds
  // the load back.
  for (int i = 0; i < 10; ++i) {
    eng.run_frame(0.1);
    EXPECT_GE(load->progress(), last);
    last = load->progress();
  }
  EXPECT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->is_done());
  EXPECT_EQ(built, 1);
  EXPECT_EQ(eng.current_scene()->name(), "From");
  EXPECT_EQ(eng.find("level"), nullptr);  // built but not running

  for (int i = 0; i < 100; ++i) eng.run_frame(0.1);
  EXPECT_EQ(load->progress(), 0.9f);

  load->allow_activation = true;
  eng.run_frame(0.1);
  EXPECT_TRUE(load->is_done());
  EXPECT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(eng.current_scene()->build_index(), 2);
  EXPECT_NE(eng.find("level"), nullptr);
  EXPECT_EQ(eng.find("old"), nullptr);
  // Activation switches to the scene that was built during the load and does not build it again. A
  // builder therefore runs while the previous scene is still current.
  EXPECT_EQ(built, 1);
}

}  // namespace
