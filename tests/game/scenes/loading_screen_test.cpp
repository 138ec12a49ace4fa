// The loading screen's background images and its fade-out, in a scene of their own.
#include <gtest/gtest.h>

#include "content/loading_screen.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/scenes/fade.h"
#include "game/scenes/loading_screen_bar_system.h"
#include "support/scene_world.h"

namespace {

using testing_support::SceneWorld;

class LoadingScreenAlone : public SceneWorld {
 protected:
  // Set while open builds the scene and null before that, so each test calls open first.
  game::LoadingScreenBarSystem* screen = nullptr;

  // Builds a scene with only a loading screen; `tune` adjusts it before it opens.
  void open(const std::function<void(game::LoadingScreenBarSystem&)>& tune) {
    open_probe([&](engine::Scene& s) {
      screen = &content::build_loading_screen(s);
      tune(*screen);
    });
  }
  // Which background image is shown, -1 none, -2 several.
  int shown() const {
    // The first active image sets its index and a second one turns it into -2. A third keeps -2,
    // because the index is taken only while the value is -1.
    int found = -1;
    for (std::size_t i = 0; i < screen->backgroundImages.size(); ++i)
      if (screen->backgroundImages[i]->active_self()) found = found == -1 ? static_cast<int>(i) : -2;
    return found;
  }
};

// With a LoopTime of 2, image 0 appears at 2 s, image 1 at 4 s and image 2 at 6 s. At 12 s image 2
// is still shown, so the sequence does not wrap round.
TEST_F(LoadingScreenAlone, BackgroundsStepOnceEveryLoopTimeAndTheLastStays) {
  open([](game::LoadingScreenBarSystem& s) {
    s.LoopTime = 2;
    // Hidden beforehand so that -1 marks the time before the first step; as built, image 0 is
    // visible.
    for (auto* image : s.backgroundImages) image->set_active(false);
  });
  ASSERT_EQ(screen->backgroundImages.size(), 3u);
  // Shown without a load: the images step on by themselves.
  screen->object().set_active(true);
  frames(1);
  EXPECT_EQ(shown(), -1);
  // The marks lie 0.1 s or more from a step, so the length of a single frame does not decide the
  // result.
  const struct {
    double at;
    int image;
  } marks[] = {{1.9, -1}, {2.1, 0}, {3.9, 0}, {4.1, 1}, {6.1, 2}, {12, 2}};
  double t = 0;
  for (const auto& m : marks) {
    while (t < m.at) {
      frames(1);
      t += kDt;
    }
    EXPECT_EQ(shown(), m.image) << "at " << m.at << " s";
  }
}

// With the loop switched off, image 0 stays visible for all 200 frames.
TEST_F(LoadingScreenAlone, WithoutTheLoopTheBackgroundsStayAsBuilt) {
  open([](game::LoadingScreenBarSystem& s) { s.backGroundImageAndLoop = false; });
  screen->object().set_active(true);
  frames(200);
  EXPECT_EQ(shown(), 0);
}

// The running sequence is counted after one frame; the next test clears the list and expects 0,
// which ties the count to the images.
TEST_F(LoadingScreenAlone, WithImagesTheImageSequenceKeepsRunning) {
  open([](game::LoadingScreenBarSystem&) {});
  screen->object().set_active(true);
  frames(1);
  EXPECT_EQ(engine_.sequences().count(), 1u);
}

TEST_F(LoadingScreenAlone, AnEmptyImageListEndsTheImageSequenceAtOnce) {
  open([](game::LoadingScreenBarSystem& s) { s.backgroundImages.clear(); });
  screen->object().set_active(true);
  frames(1);
  EXPECT_EQ(engine_.sequences().count(), 0u);
}

TEST_F(LoadingScreenAlone, AFinishedFadeOutStaysFinished) {
  open([](game::LoadingScreenBarSystem&) {});
  screen->object().set_active(true);
  game::fade& f = *screen->get_fadeout;
  run_until([&] { return f.start_fade_end; }, 3);
  // run_until may stop at its limit without the condition being met, so the flag is checked before
  // the test goes on.
  ASSERT_TRUE(f.start_fade_end);
  EXPECT_FALSE(f.object().active_self());
  // Activating the object again must not restart the fade or clear the finished flag.
  f.object().set_active(true);
  frames(30);
  EXPECT_TRUE(f.start_fade_end);
}

}  // namespace

namespace {

// Each frame with space held adds 0.001 to the bar's scale, so 20 frames give 0.02, shown as "%2".
TEST_F(LoadingScreenAlone, HoldingSpaceCreepsTheBarOnAndRefreshesThePercentage) {
  open([](game::LoadingScreenBarSystem&) {});
  screen->object().set_active(true);
  engine::Input& in = engine_.system<engine::Input>();
  in.feed_key(engine::Key::space, true);
  frames(20);
  in.feed_key(engine::Key::space, false);
  // Frames after the release must add nothing; if the bar still moved, it would reach 0.025.
  frames(5);
  EXPECT_NEAR(screen->bar->transform().local_scale().x, 20 * 0.001f, 1e-5f);
  EXPECT_EQ(screen->loadingText->text, "%2");
}

}  // namespace
