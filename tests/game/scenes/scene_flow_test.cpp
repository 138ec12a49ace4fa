// The intro, the title screen and the loading screen, driven headless through the real scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/fades.h"
#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/fade.h"
#include "game/scenes/fade_contract.h"
#include "game/scenes/loading_hints.h"
#include "game/scenes/loading_screen_bar_system.h"
#include "game/scenes/master_volume.h"
#include "game/scenes/title_screen.h"
#include "support/scene_world.h"

namespace {

using testing_support::SceneWorld;

class TitleFlow : public SceneWorld {
 protected:
  explicit TitleFlow(double load_seconds = 0.5) : SceneWorld(load_seconds) {}

  game::TitleScreen& title() { return *engine_.find("TitleScreen")->get_component<game::TitleScreen>(); }
  game::LoadingScreenBarSystem& loading() { return *engine_.find_component<game::LoadingScreenBarSystem>(true); }

  // Opens the title and waits until its opening cover has gone, so the buttons take taps.
  void open_title() {
    engine_.open_scene(content::kTitleScreen);
    frames(1);
    run_until([&] { return opening_cover_gone(); }, 3);
    ASSERT_TRUE(opening_cover_gone()) << "the opening cover never finished";
  }
  bool opening_cover_gone() {
    engine::SceneObject* root = engine_.find("FadeOut");
    return root && !root->find_child("Cover")->active_self();
  }
  std::string mark(int option) {
    return engine_.find("Resolution" + std::to_string(option))->find_child("Box/Mark")->get_component<engine::ui::Text>()->text;
  }
  std::string mute_mark() { return engine_.find("MuteSound")->find_child("Box/Mark")->get_component<engine::ui::Text>()->text; }
  bool prompt_shown() { return title().show_TutorialWindowMenu; }
  // Presses start and waits for the title to react: a prompt or a scene change.
  void press_start() {
    tap("StartButton");
    run_until([&] { return scene_index() != content::kTitleScreen || prompt_shown(); }, 6);
  }
};

TEST_F(TitleFlow, IntroReachesTheTitleSixSecondsPlusItsCoverAfterStart) {
  engine_.open_scene(content::kIntro);
  double t = 0;
  while (scene_index() == content::kIntro && t < 10) {
    frames(1);
    t += kDt;
  }
  ASSERT_EQ(scene_index(), content::kTitleScreen);
  const double expected = 6.0 + content::kFadeInSeconds;
  EXPECT_GE(t, expected - 1e-6);
  EXPECT_LE(t, expected + 4 * kDt);  // a frame to see the cover done, one to swap, rounding
}

TEST_F(TitleFlow, FirstStartWritesTheDisplayDefaultsAndMarksOptionThree) {
  engine_.screen().set_resolution(800, 480, false);
  open_title();
  EXPECT_EQ(engine_.prefs().get_int("which_resolution", -1), 3);
  EXPECT_EQ(engine_.prefs().get_int("is_muted", -1), 1);
  EXPECT_EQ(engine_.screen().width(), 1280);
  EXPECT_EQ(engine_.screen().height(), 720);
  EXPECT_TRUE(engine_.screen().full_screen());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mark(i), i == 3 ? "X" : "") << i;
  EXPECT_EQ(mute_mark(), "");
  EXPECT_FALSE(engine_.prefs().has_key("tutorial_first"));  // only the start button writes it
}

TEST_F(TitleFlow, AStoredResolutionOfSevenAppliesNothingAndMarksNoOption) {
  engine_.prefs().set_int("which_resolution", 7);
  engine_.screen().set_resolution(800, 480, false);
  const unsigned requests = engine_.screen().resolution_requests();
  open_title();
  EXPECT_EQ(engine_.screen().resolution_requests(), requests);
  EXPECT_EQ(engine_.screen().width(), 800);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mark(i), "") << i;
  EXPECT_EQ(engine_.prefs().get_int("which_resolution", -1), 7);
}

TEST_F(TitleFlow, OptionsWindowMovesTheMarkAndTogglesSound) {
  open_title();
  tap("OptionsButton");
  EXPECT_TRUE(title().options_menu_open);
  frames(60);
  EXPECT_GT(title().OptionsMenu->alpha, 0.8f);

  tap("Resolution0");
  EXPECT_EQ(mark(0), "X");
  EXPECT_EQ(mark(3), "");
  EXPECT_EQ(engine_.screen().width(), 320);
  EXPECT_EQ(engine_.screen().height(), 240);
  EXPECT_EQ(engine_.prefs().get_int("which_resolution", -1), 0);

  tap("MuteSound");
  EXPECT_EQ(mute_mark(), "X");
  EXPECT_EQ(engine_.prefs().get_int("is_muted", -1), 0);
  EXPECT_FLOAT_EQ(game::master_volume(engine_), 0.0f);
  tap("MuteSound");
  EXPECT_EQ(mute_mark(), "");
  EXPECT_EQ(engine_.prefs().get_int("is_muted", -1), 1);
  EXPECT_FLOAT_EQ(game::master_volume(engine_), 1.0f);

  tap("CloseOptions");
  EXPECT_FALSE(title().options_menu_open);
  EXPECT_FALSE(title().OptionsMenu->interactable);
  frames(60);
  EXPECT_LT(title().OptionsMenu->alpha, 0.2f);
  // A closed window lets taps through to the start button beneath it again.
  tap("StartButton");
  EXPECT_TRUE(title().go_to_menu || prompt_shown());
}

// What the start button leads to for each stored "tutorial_first", and for each answer.
struct PromptCase {
  const char* name;
  enum { absent, integer, text } stored;
  int value;
  bool answer_yes;
  int want_scene;
};

class TutorialPrompt : public TitleFlow, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(TutorialPrompt, AppearsUntilAnsweredAndEachAnswerLeadsOn) {
  const PromptCase& c = GetParam();
  engine::Prefs& prefs = engine_.prefs();
  if (c.stored == PromptCase::integer) prefs.set_int("tutorial_first", c.value);
  if (c.stored == PromptCase::text) prefs.set_string("tutorial_first", "maybe");
  open_title();
  EXPECT_FALSE(prompt_shown());

  press_start();
  ASSERT_TRUE(prompt_shown());
  EXPECT_EQ(scene_index(), content::kTitleScreen);
  if (c.stored == PromptCase::absent) {
    EXPECT_EQ(prefs.get_int("tutorial_first", -1), 0);
  } else if (c.stored == PromptCase::text) {
    EXPECT_EQ(prefs.get_string("tutorial_first"), "maybe");
  }
  frames(60);
  EXPECT_GT(title().TutorialWindowMenu->alpha, 0.8f);

  tap(c.answer_yes ? "TutorialYes" : "TutorialNo");
  EXPECT_EQ(prefs.get_int("tutorial_first", -1), 1);
  run_until([&] { return scene_index() != content::kTitleScreen; }, 10);
  EXPECT_EQ(scene_index(), c.want_scene);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TutorialPrompt,
    ::testing::Values(PromptCase{"first_start_yes", PromptCase::absent, 0, true, content::kTutorial},
                      PromptCase{"first_start_no", PromptCase::absent, 0, false, content::kHub},
                      PromptCase{"stored_zero_yes", PromptCase::integer, 0, true, content::kTutorial},
                      PromptCase{"stored_two_no", PromptCase::integer, 2, false, content::kHub},
                      PromptCase{"stored_word_no", PromptCase::text, 0, false, content::kHub}),
    [](const ::testing::TestParamInfo<PromptCase>& p) { return std::string(p.param.name); });

TEST_F(TitleFlow, AnsweredPromptIsNotOfferedAgain) {
  engine_.prefs().set_int("tutorial_first", 1);
  open_title();
  tap("StartButton");
  bool ever_shown = false;
  run_until([&] {
    ever_shown |= scene_index() == content::kTitleScreen && prompt_shown();
    return scene_index() != content::kTitleScreen;
  }, 10);
  EXPECT_FALSE(ever_shown);
  EXPECT_EQ(scene_index(), content::kHub);
}

TEST_F(TitleFlow, BadPreferenceValuesNeverCrash) {
  engine::Prefs& prefs = engine_.prefs();
  prefs.set_string("which_resolution", "ultra");
  prefs.set_int("is_muted", 7);
  prefs.set_float("tutorial_first", 1.0f);
  game::set_master_volume(engine_, 0.5f);
  open_title();
  // A word is no option: the default is shown and applied, and the word stays stored.
  EXPECT_EQ(mark(3), "X");
  EXPECT_EQ(prefs.get_string("which_resolution"), "ultra");
  // 7 is no sound value: nothing is applied, and sound shows as on.
  EXPECT_FLOAT_EQ(game::master_volume(engine_), 0.5f);
  EXPECT_EQ(mute_mark(), "");
  // A float is not the whole number 1: the prompt is offered.
  press_start();
  EXPECT_TRUE(prompt_shown());
  tap("TutorialNo");
  run_until([&] { return scene_index() != content::kTitleScreen; }, 10);
  EXPECT_EQ(scene_index(), content::kHub);
}

// The loading screen on its way from the title to the hub, frame by frame. A slower load (0.9 s
// to reach 0.9) and short frames show each stage.
class LoadingScreenFlow : public TitleFlow {
 protected:
  static constexpr double kStep = 0.05;
  LoadingScreenFlow() : TitleFlow(0.9) {}
};

TEST_F(LoadingScreenFlow, WaitsUncoversFillsWaitsCoversThenActivates) {
  engine_.prefs().set_int("tutorial_first", 1);
  open_title();
  tap("StartButton");
  game::LoadingScreenBarSystem& screen = loading();
  run_until([&] { return screen.object().active_self(); }, 3, kStep);
  ASSERT_TRUE(screen.object().active_self());
  EXPECT_EQ(screen.sceennumber, content::kHub);

  // Nothing loads while the screen's own fade-out still uncovers it.
  game::fade& uncover = *screen.get_fadeout;
  while (!uncover.start_fade_end) {
    EXPECT_EQ(screen.async, nullptr);
    frames(1, kStep);
  }
  EXPECT_NE(std::find(game::kLoadingHints.begin(), game::kLoadingHints.end(), screen.hintText->text),
            game::kLoadingHints.end());
  EXPECT_FLOAT_EQ(screen.vignetteEfect->color.a, screen.vignetteEfectVolue);

  run_until([&] { return screen.async != nullptr; }, 1, kStep);
  ASSERT_NE(screen.async, nullptr);
  EXPECT_EQ(screen.loadingText->text, "%");

  bool saw_half = false;
  double t = 0, loaded_at = -1, cover_at = -1, covered_at = -1;
  engine::Animator* cover_anim = game::overlay_animator(screen.fadeIn, game::OverlayAnimator::on_overlay);
  while (scene_index() == content::kTitleScreen && t < 10) {
    const float progress = screen.async->progress();
    if (loaded_at < 0 && std::abs(progress - 0.5f) < 1e-4f) {
      EXPECT_EQ(screen.loadingText->text, "%50");
      saw_half = true;
    }
    if (loaded_at < 0 && screen.done_loading) {
      loaded_at = t;
      EXPECT_EQ(screen.loadingText->text, "%90");
      EXPECT_FLOAT_EQ(screen.bar->transform().local_scale().x, 1.0f);
    }
    if (cover_at < 0 && screen.fadeIn->active_self()) cover_at = t;
    if (covered_at < 0 && cover_anim->current_state_name(0) == game::kEndFadeIn) covered_at = t;
    frames(1, kStep);
    t += kStep;
  }
  ASSERT_EQ(scene_index(), content::kHub);
  EXPECT_TRUE(saw_half);
  ASSERT_GE(loaded_at, 0);
  ASSERT_GE(cover_at, 0);
  ASSERT_GE(covered_at, 0);
  EXPECT_GE(cover_at - loaded_at, 1.0 - 1e-6);
  // The cover animates in the frame it appears, which is seen only after that frame.
  EXPECT_GE(covered_at - cover_at, content::kFadeInSeconds - kStep - 1e-6);
  EXPECT_GT(t, covered_at);  // the hub came in only once the cover was complete
}

TEST_F(LoadingScreenFlow, NoLoadStartsWhileTheFadeOutNeverFinishes) {
  engine_.prefs().set_int("tutorial_first", 1);
  open_title();
  game::LoadingScreenBarSystem& screen = loading();
  // An overlay whose animation cannot end: the screen waits with it, whatever the time.
  screen.get_fadeout->get_fade_animator->set_enabled(false);
  tap("StartButton");
  frames(200, kStep);
  EXPECT_TRUE(screen.start_loading_Screen);
  EXPECT_EQ(screen.async, nullptr);
  EXPECT_EQ(scene_index(), content::kTitleScreen);
}

}  // namespace
