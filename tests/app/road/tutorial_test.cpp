// The tutorial, played as a new player plays it: through its on-screen controls only (taps on
// controls by name, a thumb on the stick, the look field turned by the aim helper), on the real
// tutorial scene, in the whole game from the title screen's prompt to the hub. The checks read
// the controller's phase, the time scale, the preference store, the data folder and what the
// screens show.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/aim_assist.h"
#include "support/road_world.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/hub/rank_ladder.h"
#include "game/presentation/hit_marker.h"
#include "game/profile/profile_records.h"
#include "game/tutorial/tutorial_menu.h"
#include "kit/lean_controller.h"
#include "kit/vitals.h"

namespace road {
namespace {

// Fingers of the test's own that land on several controls in one frame, as two thumbs do.
class Thumbs : public engine::System, public engine::InputSource {
 public:
  explicit Thumbs(engine::Engine& e) : engine_(e) { e.system<engine::Input>().add_source(*this); }
  // Lands on each named control (in order) in the next frame and lifts in the frame after.
  void press_together(std::vector<std::string> names) { pending_ = std::move(names); }
  // Lands on the middle of a control whatever covers it or however faded it is.
  void press_blind(std::string name) { pending_ = {std::move(name)}; }

  void feed(engine::Input& in) override {
    for (const Finger& f : down_) in.feed_touch(f.id, engine::TouchAction::up, f.at);
    down_.clear();
    int id = 70;
    for (const std::string& name : pending_) {
      engine::SceneObject* obj = engine_.find(name);
      const auto* rect = obj ? obj->get_component<engine::ui::RectTransform>() : nullptr;
      if (!rect) continue;
      down_.push_back({id++, rect->screen_center()});
      in.feed_touch(down_.back().id, engine::TouchAction::down, down_.back().at);
    }
    pending_.clear();
  }

 private:
  struct Finger {
    int id;
    engine::Vec2 at;
  };
  engine::Engine& engine_;
  std::vector<std::string> pending_;
  std::vector<Finger> down_;
};

class Tutorial : public RoadWorld {
 protected:
  Tutorial() {
    engine_.system<app::AimAssist>();
    engine_.system<Thumbs>();
  }

  game::tutorialMenu* tm() { return engine_.find_component<game::tutorialMenu>(); }
  int phase() { return tm() ? tm()->tutorial_step_phase : -1; }
  float time_scale() { return engine_.time().scale(); }
  app::AimAssist& aim() { return engine_.system<app::AimAssist>(); }
  Thumbs& thumbs() { return engine_.system<Thumbs>(); }
  bool shown(std::string_view name) {
    engine::SceneObject* o = engine_.find(name);
    return o && o->active_in_hierarchy();
  }
  std::string text_of(std::string_view object) {
    engine::SceneObject* o = engine_.find(object, true);
    const auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
    return t ? t->text : "<no " + std::string(object) + ">";
  }
  float alpha_of(std::string_view object) {
    engine::SceneObject* o = engine_.find(object, true);
    const auto* g = o ? o->get_component<engine::ui::CanvasGroup>() : nullptr;
    return g ? g->alpha : -1;
  }
  // Every file in the data folder but the preference store, with its bytes.
  std::map<std::string, std::string> save_files() const {
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(data_dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("prefs", 0) == 0) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      out[name] = s.str();
    }
    return out;
  }

  // Plays a few script lines, then one frame more: a tap's click comes in the frame after the
  // script's last line has landed it.
  void act(const std::string& script, const std::string& what) {
    play(script, what);
    frames(1);
  }

  void open_tutorial() {
    ASSERT_TRUE(engine_.open_scene(content::kTutorial));
    frames(1);
    ASSERT_NE(tm(), nullptr);
  }
  bool until_phase(int p, double max_seconds = 20) {
    return run_until([&] { return phase() == p; }, max_seconds);
  }

  // Plays the tutorial through its controls from where it stands up to phase `target`, the way
  // scripts/tutorial.txt does (each exercise as the player does it).
  void advance_to(int target) {
    while (phase() < target) {
      const int from = phase();
      switch (from) {
        case 0: until_phase(1); break;
        case 1: act("tap ConfirmStep0\n", "confirm 0"); break;
        case 2: act("touch 14.8% 34.7% 4\n", "walk"); break;
        case 3: act("tap ConfirmStep1\n", "confirm 1"); break;
        case 4: until_phase(5); break;  // the aim helper turns the view toward the target
        case 5: act("tap ConfirmStep2\n", "confirm 2"); break;
        case 6: act("tap WeaponButton\ntap ReloadButton\n", "reload"); until_phase(7); break;
        case 7: act("tap ConfirmStep3\n", "confirm 3"); break;
        case 8: {
          std::string s = "tap AimButton\nwait 0.5\n";
          for (int i = 0; i < 5; ++i) s += "tap FireButton\nwait 0.25\n";
          act(s, "shoot");
          break;
        }
        case 9: case 10: until_phase(11); break;
        case 11: act("tap ConfirmStep4\n", "confirm 4"); break;
        case 12: act("touch 14.8% 34.7% 3\ntap UseButton 10\n", "take the rifle"); break;
        case 13: case 14: until_phase(15); break;
        case 15: act("tap ConfirmStep5\n", "confirm 5"); break;
        case 16: act("tap CrouchButton\ntap JumpButton\ntap LeanLeftButton\ntap LeanRightButton\n", "stances"); break;
        case 17:
          if (!shown("TutorialStep6")) run_until([&] { return shown("TutorialStep6"); }, 10);
          act("tap ConfirmStep6\n", "confirm 6");
          break;
        case 18: act("tap InventoryButton\ntap ItemBox\ntap UseItem\n", "use the item"); break;
        case 19: until_phase(20); break;
        default: return;
      }
      if (HasFatalFailure()) return;
      if (phase() == from) {
        // Some steps end a moment after their controls: give them a few seconds.
        run_until([&] { return phase() != from; }, 5);
        ASSERT_NE(phase(), from) << "the tutorial is stuck in phase " << from;
      }
    }
  }
};

// The whole road: the title's YES, the script that people watch in a window, every phase in
// order, each panel up with the game frozen and released by its confirm, and the hub once.
TEST_F(Tutorial, TheTitlesYesLeadsThroughEveryPhaseToTheHubOnce) {
  const std::filesystem::path file = std::filesystem::path(__FILE__).parent_path() / "../../../scripts/tutorial.txt";
  std::ifstream in(file);
  ASSERT_TRUE(in) << "cannot read " << file;
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_TRUE(engine_.open_scene(content::kIntro));

  auto& player = engine_.system<engine::ScriptPlayer>();
  ASSERT_TRUE(player.load_text(text.str(), "tutorial.txt"));
  std::vector<int> phases;
  std::vector<int> scenes;
  std::set<int> panels_seen_frozen;
  bool frozen_panel_broken = false;
  bool wrote_a_file = false;
  int confirmed_and_running = 0;
  int last_phase = -1;
  for (double t = 0; t < 400 && !player.finished(); t += kDt) {
    engine_.run_frame(kDt);
    if (scenes.empty() || scenes.back() != scene_index()) scenes.push_back(scene_index());
    if (scene_index() == content::kTutorial && !save_files().empty()) wrote_a_file = true;
    game::tutorialMenu* menu = tm();
    if (!menu) continue;
    if (phases.empty() || phases.back() != menu->tutorial_step_phase) phases.push_back(menu->tutorial_step_phase);
    // Until the end is asked for: the last panel stays up under the end panel.
    const auto* end_panel = engine_.find("GameOverMenu")->get_component<engine::ui::CanvasGroup>();
    const bool ending = end_panel->interactable;
    for (int k = 0; k < 8; ++k)
      if (shown("TutorialStep" + std::to_string(k)) && !ending) {
        panels_seen_frozen.insert(k);
        if (time_scale() != 0) frozen_panel_broken = true;
      }
    // The frame a confirm starts an exercise (phases 2, 4, ... 18), the game runs again.
    const int p = menu->tutorial_step_phase;
    if (p != last_phase && (p == 2 || p == 4 || p == 6 || p == 8 || p == 12 || p == 16 || p == 18)) {
      EXPECT_EQ(time_scale(), 1) << "phase " << p << " began frozen";
      ++confirmed_and_running;
    }
    last_phase = p;
  }
  ASSERT_FALSE(player.failed()) << "the script stopped at line " << player.current_line();
  ASSERT_TRUE(player.finished());

  std::vector<int> all;
  for (int p = 0; p <= 20; ++p) all.push_back(p);
  EXPECT_EQ(phases, all);
  EXPECT_EQ(panels_seen_frozen.size(), 8u);
  EXPECT_FALSE(frozen_panel_broken) << "a panel was up while the game ran";
  EXPECT_EQ(confirmed_and_running, 7);
  EXPECT_EQ((std::vector<int>{content::kIntro, content::kTitleScreen, content::kTutorial, content::kHub}), scenes);
  EXPECT_EQ(prefs().get_int("tutorial_first", 0), 1);
  EXPECT_FALSE(wrote_a_file) << "the tutorial wrote a save file";
}

// Leaving the tutorial never writes the profile: a first run leaves no save file, and a
// returning player's files stay byte for byte as they were, while the end panel shows the
// player's own rank and EXP.
TEST_F(Tutorial, ShowsTheSavedRankAndExpAndNeverWritesASaveFile) {
  open_tutorial();
  act("tap SkipButton 15\ntap SkipYes\n", "skip");
  ASSERT_TRUE(run_until([&] { return tm()->Game_Over_flag; }, 3));
  EXPECT_EQ(text_of("RankingText"), game::rank_title(1));
  EXPECT_EQ(text_of("EXPText"), "0/230");
  EXPECT_TRUE(save_files().empty()) << "a first run creates no save file";

  std::ofstream(data_dir_ + std::string(game::kPlayerFileName)) << R"({"health":100,"money":90,"rank":5,"expn":120})";
  const auto before = save_files();
  open_tutorial();
  act("tap SkipButton 15\ntap SkipYes\ntap ContinueButton 10\n", "skip and leave");
  // Up to the moment the hub is asked for, nothing of the profile has moved.
  ASSERT_TRUE(run_until([&] { return !tm() || !tm()->go_to_menu; }, 10));
  EXPECT_EQ(text_of("RankingText"), game::rank_title(5));
  EXPECT_EQ(text_of("EXPText"), "120/1150");
  EXPECT_EQ(save_files(), before);
}

// The edges of the steps, each on the real scene through its controls.
TEST_F(Tutorial, TheWeaponsExerciseEndsTwoSecondsAfterTheReloadWithoutTheKnife) {
  open_tutorial();
  advance_to(6);
  act("tap WeaponButton\n", "pistol");
  // The reload's tap lands in one frame and clicks in the next; the wait starts with the click.
  thumbs().press_together({"ReloadButton"});
  frames(2);
  ASSERT_TRUE(tm()->reloaded_is);
  EXPECT_TRUE(tm()->knife_changed) << "the reload stands in for the knife";
  act("tap KnifeButton\n", "knife");
  EXPECT_TRUE(shown("Glock")) << "switching is refused once reloaded";
  EXPECT_FALSE(shown("Knife"));
  // 2 s of game time from the click: still 6 a little before, 7 a little after.
  frames(static_cast<int>(2.0 / kDt) - 2 - 3);
  EXPECT_EQ(phase(), 6);
  frames(4);
  EXPECT_EQ(phase(), 7);
}

TEST_F(Tutorial, OnlyAimedHitsCountAndUnaimingAfterFiveHoldsTheStep) {
  open_tutorial();
  advance_to(8);
  act("tap FireButton\nwait 0.3\ntap FireButton\nwait 0.3\n", "unaimed");
  EXPECT_EQ(tm()->shots_fired, 0) << "hits without aiming are not counted";
  std::string four = "tap AimButton\nwait 0.5\n";
  for (int i = 0; i < 4; ++i) four += "tap FireButton\nwait 0.25\n";
  act(four, "four aimed");
  EXPECT_EQ(tm()->shots_fired, 4);
  EXPECT_EQ(phase(), 8);
  // The fifth hit and letting go of the aim in one frame (two thumbs' worth; a control's click
  // comes a frame after its landing, so the handlers are called as those controls would).
  tm()->Fire_weapon();
  tm()->Aim_weapon();
  frames(10);
  EXPECT_EQ(tm()->shots_fired, 5);
  EXPECT_EQ(phase(), 8) << "five hits without the aim: the step waits for the aim";
  act("tap AimButton\nwait 0.2\n", "aim again");
  EXPECT_EQ(phase(), 9);
}

// The crosshair tells the shots that count: no mark for an unaimed one, a hit's mark for each
// aimed hit, the kill's mark for the fifth, which knocks the target over.
TEST_F(Tutorial, AimedHitsOnTheTargetMarkTheCrosshairAndTheFifthKnocksItOver) {
  open_tutorial();
  advance_to(8);
  auto* marker = engine_.find_component<game::HitMarker>();
  ASSERT_NE(marker, nullptr) << "the tutorial has no hit marker";
  engine::SceneObject* hinge = engine_.find("Hinge");
  ASSERT_NE(hinge, nullptr);
  act("tap FireButton\n", "unaimed");
  EXPECT_EQ(marker->shown(), game::HitMarker::Shown::none) << "a shot that does not count marked the crosshair";
  act("tap AimButton\nwait 0.5\n", "aim");
  for (int hit = 1; hit <= game::tutorialMenu::kShotsToHit; ++hit) {
    act("tap FireButton\n", "aimed");
    ASSERT_EQ(tm()->shots_fired, hit);
    const bool last = hit == game::tutorialMenu::kShotsToHit;
    EXPECT_EQ(marker->shown(), last ? game::HitMarker::Shown::kill : game::HitMarker::Shown::hit) << "hit " << hit;
    EXPECT_GT(marker->alpha(), 0.9f) << "hit " << hit;
    if (!last) {
      EXPECT_NEAR(hinge->transform().local_euler_angles().x, 0, 0.01f) << "the target fell before its fifth hit";
      act("wait 0.3\n", "between shots");
    }
  }
  frames(30);
  const float lean = hinge->transform().local_euler_angles().x;
  EXPECT_GT(std::abs(lean > 180 ? lean - 360 : lean), 80.0f) << "the target still stands";
  // Fallen away from the lane: the board's middle is further from the player than the post's foot.
  const engine::Vec3 board = engine_.find("Board")->transform().position();
  const engine::Vec3 foot = hinge->transform().position();
  const engine::Vec3 player = engine_.find_with_tag("Player")->transform().position();
  EXPECT_GT(glm::distance(board, player), glm::distance(foot, player) + 1) << "it fell toward the player";
  EXPECT_LT(board.y, 0.3f) << "it does not lie on the ground";
}

TEST_F(Tutorial, TheUseControlFollowsWhatTheShortLookFindsAndNothingLeavesItAsItWas) {
  open_tutorial();
  advance_to(12);
  // Walk up to the table; the aim helper looks at the rifle on it.
  act("touch 14.8% 34.7% 3\n", "to the table");
  ASSERT_TRUE(run_until([&] { return shown("UseButton"); }, 5));
  engine::SceneObject* rifle = engine_.find("TutorialRifle");
  ASSERT_NE(rifle, nullptr);
  EXPECT_EQ(tm()->temp_ar15, rifle);
  const engine::Vec3 eye = engine::Camera::main(engine_)->transform().position();
  // Up at the sky: the ray meets nothing within reach, and the control stays.
  aim().look_at = eye + engine::Vec3{0, 10, 0.5f};
  frames(40);
  EXPECT_TRUE(shown("UseButton"));
  EXPECT_TRUE(shown("UseItemText"));
  // Down at the table beside the rifle: another object, and the control goes.
  aim().look_at = engine_.find("RifleTable")->transform().position() + engine::Vec3{0.8f, 0.45f, 0.3f};
  ASSERT_TRUE(run_until([&] { return !shown("UseButton"); }, 3));
  EXPECT_FALSE(shown("UseItemText"));
  aim().look_at.reset();
  ASSERT_TRUE(run_until([&] { return shown("UseButton"); }, 3));
  act("tap UseButton\n", "take it");
  EXPECT_EQ(phase(), 13);
  EXPECT_FALSE(rifle->active_self());
  EXPECT_TRUE(shown("AR15"));
  // A second tap while the rifle is taken starts nothing more: the stances come once.
  act("tap UseButton\n", "again");
  ASSERT_TRUE(until_phase(15, 4));
  act("tap ConfirmStep5\n", "confirm 5");
  frames(static_cast<int>(3 / kDt));
  EXPECT_EQ(phase(), 16);
  EXPECT_FALSE(shown("TutorialStep5"));
}

// Stances in any order; the lean buttons toggle; drop changes nothing.
struct StanceOrder {
  const char* name;
  std::vector<std::string> taps;  // the last one ends the exercise
};
class Stances : public Tutorial, public ::testing::WithParamInterface<StanceOrder> {};

TEST_P(Stances, EndOnlyWhenAllFourWerePressedInAnyOrder) {
  open_tutorial();
  advance_to(16);
  const std::vector<std::string>& taps = GetParam().taps;
  for (std::size_t i = 0; i + 1 < taps.size(); ++i) act("tap " + taps[i] + "\n", taps[i]);
  frames(5);
  EXPECT_EQ(phase(), 16) << "three of four stances";
  act("tap " + taps.back() + "\n", taps.back());
  frames(2);
  EXPECT_EQ(phase(), 17);
}

INSTANTIATE_TEST_SUITE_P(Orders, Stances,
                         ::testing::Values(StanceOrder{"jump_last", {"LeanRightButton", "CrouchButton", "LeanLeftButton", "JumpButton"}},
                                           StanceOrder{"crouch_twice_then_lean", {"CrouchButton", "CrouchButton", "JumpButton",
                                                                                  "LeanRightButton", "LeanLeftButton"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Tutorial, LeanButtonsToggleAndSwitchSides) {
  open_tutorial();
  advance_to(16);
  auto* lean = engine_.find_component<kit::LeanController>();
  ASSERT_NE(lean, nullptr);
  act("tap LeanLeftButton\n", "left");
  EXPECT_EQ(lean->lean_state, kit::LeanController::kLeft);
  act("tap LeanLeftButton\n", "left again");
  EXPECT_EQ(lean->lean_state, kit::LeanController::kNone);
  act("tap LeanLeftButton\ntap LeanRightButton\n", "left then right");
  EXPECT_EQ(lean->lean_state, kit::LeanController::kRight);
}

TEST_F(Tutorial, DroppingTheItemChangesNothingAndUsingItHealsStamina) {
  open_tutorial();
  advance_to(18);
  EXPECT_EQ(text_of("ObjectiveText"), game::tutorialMenu::kInventoryObjective);
  EXPECT_EQ(tm()->playerStatsz->hydratation, 50);
  act("tap InventoryButton\ntap ItemBox\ntap DropItem\n", "drop");
  EXPECT_EQ(phase(), 18);
  EXPECT_TRUE(shown("ItemBox"));
  EXPECT_EQ(tm()->playerStatsz->hydratation, 50);
  EXPECT_EQ(text_of("StaminaText"), "Stamina: 50");
  act("tap UseItem\n", "use");
  EXPECT_EQ(phase(), 19);
  EXPECT_EQ(tm()->playerStatsz->hydratation, 100);
  EXPECT_FALSE(shown("ItemBox"));
  frames(1);
  EXPECT_EQ(text_of("StaminaText"), "Stamina: 100");
  // A second use, and a press on the item after it, are refused.
  tm()->use_button();
  EXPECT_EQ(phase(), 19);
}

// Skipping: from the start panel, from a frozen panel, and while a step's sequence is under way;
// the end panel always comes, and the stats texts keep their leading spaces.
TEST_F(Tutorial, SkippingInPhaseZeroStoresTheKeyAndEndsOnThePanel) {
  open_tutorial();
  ASSERT_EQ(phase(), 0);
  act("tap SkipButton 5\ntap SkipYes\n", "skip at once");
  EXPECT_EQ(phase(), 0);
  EXPECT_EQ(prefs().get_int("tutorial_first", 0), 1);
  ASSERT_TRUE(run_until([&] { return alpha_of("GameOverMenu") > 0.95f; }, 4));
  EXPECT_EQ(text_of("GameOverStatsText").rfind("  Health: 100\n\n  Hydratation: ", 0), 0u);
  EXPECT_EQ(text_of("PlayerStatsText").rfind(" Health: 100\n\n  Hydratation: ", 0), 0u);
}

TEST_F(Tutorial, SkippingFromAFrozenPanelUnfreezesAndTheEndPanelFadesIn) {
  open_tutorial();
  advance_to(3);
  ASSERT_EQ(time_scale(), 0);
  act("tap SkipTutorialButton\n", "skip on a panel");
  EXPECT_EQ(time_scale(), 0) << "the prompt alone changes nothing";
  act("tap SkipNo\n", "no");
  EXPECT_FALSE(shown("SkipTutorialPrompt"));
  act("tap SkipTutorialButton\ntap SkipYes\n", "skip on a panel");
  EXPECT_EQ(time_scale(), 1);
  EXPECT_FALSE(shown("SkipTutorialPrompt"));
  // 1 s of game time, then about a second of fading in.
  ASSERT_TRUE(run_until([&] { return tm()->Game_Over_flag; }, 1.2));
  EXPECT_LT(alpha_of("GameOverMenu"), 0.2f);
  ASSERT_TRUE(run_until([&] { return alpha_of("GameOverMenu") > 0.9f; }, 1.2));
  EXPECT_LT(alpha_of("MobileInputCanvas"), 0.1f);
}

TEST_F(Tutorial, SkippingWhileAStepsSequenceRunsNeverFreezesTheEnd) {
  open_tutorial();
  advance_to(17);  // the stances are done; panel 6 is 2 s away
  ASSERT_FALSE(shown("TutorialStep6"));
  act("tap SkipButton\ntap SkipYes\n", "skip");
  frames(static_cast<int>(3 / kDt));
  EXPECT_EQ(time_scale(), 1);
  EXPECT_FALSE(shown("TutorialStep6"));
  EXPECT_TRUE(tm()->Game_Over_flag);
}

// The end: a press before the panel is up only starts the fade; the hub is asked for once.
TEST_F(Tutorial, AnEarlyPressOnlyStartsTheFadeAndTheHubIsRequestedOnce) {
  open_tutorial();
  advance_to(1);
  act("tap SkipTutorialButton\ntap SkipYes\n", "skip");
  ASSERT_FALSE(tm()->Game_Over_flag);
  thumbs().press_blind("ContinueButton");
  frames(2);
  EXPECT_TRUE(tm()->go_to_menu);
  EXPECT_TRUE(shown("FadeIn"));
  frames(static_cast<int>(0.5 / kDt));
  EXPECT_EQ(scene_index(), content::kTutorial) << "covered, but the panel is not up yet";
  std::vector<int> scenes;
  int requests = 0;
  bool was_asked = false;
  for (int i = 0; i < static_cast<int>(20 / kDt) && scene_index() != content::kHub; ++i) {
    frames(1);
    const bool asked = engine_.find("LoadingScreen") && shown("LoadingScreen");
    if (asked && !was_asked) ++requests;
    was_asked = asked;
  }
  EXPECT_EQ(scene_index(), content::kHub);
  EXPECT_EQ(requests, 1);
}

// The hub's TUTORIAL button leads here, and finishing leads back.
TEST_F(Tutorial, TheHubsTutorialButtonLeadsInAndFinishingLeadsBack) {
  ASSERT_TRUE(engine_.open_scene(content::kHub));
  act("wait-scene Menu 5\ntap AcceptWelcome 10\nwait 1\ntap TutorialButton 10\nwait-scene Tutorial 30\n", "hub to tutorial");
  ASSERT_NE(tm(), nullptr);
  advance_to(20);
  act("tap FinishTutorialButton\ntap ContinueButton 10\nwait-scene Menu 30\n", "finish");
  EXPECT_EQ(prefs().get_int("tutorial_first", 0), 1);
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// On a desktop the keys and mouse buttons press the very controls, gates included: a key does
// nothing while its control is hidden or locked, and exactly what the control does once shown.
TEST_F(Tutorial, KeysAndMouseButtonsPressTheControlsTheirStepShows) {
  // A desktop: a mouse on the window.
  engine_.system<engine::Input>().feed_pointer_move({640, 360});
  open_tutorial();
  advance_to(1);
  act("key enter\n", "confirm with enter");
  EXPECT_EQ(phase(), 2);
  advance_to(5);
  act("key 2\nkey r\n", "pistol and reload before the panel is confirmed");
  EXPECT_FALSE(tm()->gun_changed) << "a key under a panel presses nothing";
  act("key enter\nkey 2\nkey r\n", "confirm, pistol, reload");
  EXPECT_TRUE(tm()->gun_changed);
  EXPECT_TRUE(tm()->reloaded_is);
  ASSERT_TRUE(until_phase(7, 3));
  act("key enter\n", "confirm 3");
  ASSERT_EQ(phase(), 8);
  // The mouse is captured while the player practises: its buttons aim and fire. (The aim
  // helper's finger lifts first: a finger held on the screen holds the pointer's first button.)
  ASSERT_TRUE(engine_.system<engine::Input>().pointer_captured());
  aim().enabled = false;
  frames(2);
  std::string shots = "key mouse1\nwait 0.5\n";
  for (int i = 0; i < 5; ++i) shots += "key mouse0\nwait 0.25\n";
  act(shots, "aim and fire with the mouse");
  EXPECT_GE(tm()->shots_fired, 5);
  aim().enabled = true;
  advance_to(16);
  act("key c\nkey space\nkey q\n", "three stances by key");
  EXPECT_TRUE(tm()->crouch_touched && tm()->jump_touched && tm()->leanleft_touched);
  EXPECT_EQ(phase(), 16);
  act("key e\n", "the fourth");
  EXPECT_EQ(phase(), 17);
  advance_to(18);
  EXPECT_FALSE(engine_.system<engine::Input>().pointer_captured()) << "the bag's step wants the pointer";
  act("key tab\n", "open the bag");
  EXPECT_EQ(time_scale(), 0);
  act("key escape\n", "close it");
  EXPECT_EQ(time_scale(), 1);
  EXPECT_EQ(phase(), 18);
}

}  // namespace
}  // namespace road
