// A phone's life around the game, sent as SDL sends it (SDL_PushEvent) through the platform's
// event pump: the app going to the background in a mission and in the hub, coming back behind
// the pause menu, and the system ending the app after a mission's end was saved.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/mission_play.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/platform/event_pump.h"
#include "game/scenes/pause_menu.h"

namespace road {
namespace {

class Lifecycle : public MissionPlay {
 protected:
  Lifecycle() : pump_(std::make_unique<engine::platform::EventPump>(engine_)) { pump_->set_geometry({1280, 720}, {1280, 720}); }

  static void push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
  static void push_finger(Uint32 type, engine::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 77;
    e.tfinger.x = at.x / 1280;
    e.tfinger.y = 1 - at.y / 720;
    SDL_PushEvent(&e);
  }
  // Frames as the app runs them: the events first, nothing at all while in the background.
  void app_frames(int n) {
    for (int i = 0; i < n; ++i) {
      pump_->poll();
      if (!pump_->in_background()) engine_.run_frame(kDt);
    }
  }
  void go_away_and_back() {
    push(SDL_APP_WILLENTERBACKGROUND);
    push(SDL_APP_DIDENTERBACKGROUND);
    app_frames(1);
    ASSERT_TRUE(pump_->in_background());
    EXPECT_EQ(audio_master(), 0) << "the sound plays on in the background";
    app_frames(30);
    push(SDL_APP_WILLENTERFOREGROUND);
    push(SDL_APP_DIDENTERFOREGROUND);
    app_frames(2);
  }
  float audio_master() { return engine_.system<engine::AudioSystem>().null_backend()->master_volume(); }
  engine::Vec3 player_at() { return engine_.find_with_tag("Player")->transform().position(); }
  game::PauseMenu& pause_menu() { return *engine_.find_component<game::PauseMenu>(); }

  std::unique_ptr<engine::platform::EventPump> pump_;
};

TEST_F(Lifecycle, AMissionSentAwayComesBackFrozenBehindThePauseMenuWithItsSound) {
  enter({.weapon1 = "Glock", .rounds1 = 17});
  auto& input = engine_.system<engine::Input>();
  input.feed_pointer_move({640, 360});  // a desktop's mouse, held while playing
  app_frames(3);
  ASSERT_TRUE(input.pointer_captured());
  // A thumb walks on the stick as the app goes away.
  const engine::Vec2 stick = object_at("JoystickRing")->get_component<engine::ui::RectTransform>()->screen_center();
  push_finger(SDL_FINGERDOWN, stick);
  app_frames(1);
  push_finger(SDL_FINGERMOTION, stick + engine::Vec2{0, 80});
  const engine::Vec3 from = player_at();
  app_frames(15);
  ASSERT_GT(glm::distance(player_at(), from), 0.5f) << "the thumb on the stick does not walk";
  const double clock = engine_.time().now();

  go_away_and_back();
  EXPECT_TRUE(pause_menu().is_open()) << "the mission plays on after coming back";
  EXPECT_EQ(engine_.time().scale(), 0);
  EXPECT_FALSE(input.pointer_captured()) << "the mouse is held behind the pause menu";
  EXPECT_FLOAT_EQ(audio_master(), 1) << "the sound does not come back";
  EXPECT_NEAR(engine_.time().now(), clock, 2 * kDt) << "game time ran while away";

  tap("ResumeButton");
  EXPECT_EQ(engine_.time().scale(), 1);
  const engine::Vec3 at = player_at();
  app_frames(30);
  EXPECT_LT(glm::distance(player_at(), at), 0.05f) << "the thumb that was down when the app went away still walks";
  EXPECT_TRUE(input.pointer_captured());
}

TEST_F(Lifecycle, AMissionFrozenByTheBagStaysInTheBag) {
  enter({});
  tap("InventoryButton");
  ASSERT_TRUE(bag().is_open);
  go_away_and_back();
  EXPECT_TRUE(bag().is_open);
  EXPECT_EQ(engine_.time().scale(), 0);
  EXPECT_FLOAT_EQ(audio_master(), 1);
}

TEST_F(Lifecycle, TheHubHasNoPauseToOpenAndGoesOnWithItsSound) {
  ASSERT_TRUE(engine_.open_scene(content::kHub));
  play("wait-scene Menu\nwait 1\n", "hub");
  go_away_and_back();
  EXPECT_EQ(engine_.time().scale(), 1) << "the hub is not frozen";
  EXPECT_FLOAT_EQ(audio_master(), 1);
}

TEST_F(Lifecycle, TheSystemEndingTheAppAfterTheEndPanelLosesNoSave) {
  enter({.weapon1 = "AR15", .rounds1 = 12});
  tap("ExitButton");
  tap("YesExitButton");
  push(SDL_APP_WILLENTERBACKGROUND);
  push(SDL_APP_TERMINATING);
  app_frames(1);
  EXPECT_TRUE(engine_.quit_requested());
  EXPECT_FALSE(std::filesystem::exists(data_dir_ + "/save.journal")) << "a save was left half-done";
  const nlohmann::json weapons = save_file(game::kWeaponFileName);
  ASSERT_TRUE(weapons.is_object());
  EXPECT_EQ(weapons.value("primaryWeaponString", ""), "AR15");
  EXPECT_EQ(weapons.value("primaryWeaponAmmo", -1), 12);
}

}  // namespace
}  // namespace road
