// The player's aim assist: near a zombie under the crosshair the view slows and is pulled
// toward it; outside its cone, or with the player's switch off, nothing happens.
#include "game/presentation/player_aim_assist.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/util/log.h"
#include "game/enemies/zombie_enemy.h"
#include "game/settings/settings.h"
#include "kit/first_person_controller.h"
#include "kit/shared_state.h"
#include "support/headless_world.h"

namespace {

class AimAssistTest : public testing_support::EngineTest {
 protected:
  AimAssistTest() {
    engine::log::set_console_level(engine::log::Level::error);
    auto& player = scene().create_object("Player");
    player.tag = "Player";
    auto& holder = player.create_child("CameraHolder");
    holder.transform().set_local_position({0, 1.6f, 0});
    holder.create_child("View").tag = "ViewCamera";
    fpc = &player.add_component<kit::FirstPersonController>();
    assist = &scene().create_object("AimAssist").add_component<game::PlayerAimAssist>();
    kit::shared(engine_).useMobileInput = true;
  }
  // A zombie 20 m away, `degrees` to the right of the crosshair, its body at eye height.
  void zombie_at(float degrees) {
    auto& z = scene().create_object("Zombie");
    const float r = degrees / 57.2957795f;
    z.transform().set_position({20 * std::sin(r), 0, 20 * std::cos(r)});
    z.add_component<engine::CapsuleCollider>().center = {0, 1.6f, 0};
    zombie = &z.add_component<game::ZombieEnemy>();
  }
  kit::FirstPersonController* fpc = nullptr;
  game::PlayerAimAssist* assist = nullptr;
  game::ZombieEnemy* zombie = nullptr;
};

TEST_F(AimAssistTest, PullsTowardAZombieInsideItsConeOnly) {
  struct Case {
    float degrees;
    bool pulled;
  };
  for (const Case c : {Case{6.5f, true}, Case{7.5f, false}}) {  // either side of the 7° cone
    zombie_at(c.degrees);
    frames(10);
    if (c.pulled) {
      EXPECT_GT(fpc->yaw, 1) << c.degrees << "°: turned toward the zombie";
      EXPECT_LT(fpc->yaw, c.degrees) << "gently, not snapped past it";
    } else {
      EXPECT_EQ(fpc->yaw, 0) << c.degrees << "°: outside the cone, left alone";
    }
    zombie->object().set_active(false);
    fpc->yaw = fpc->pitch = 0;
    frames(1);
  }
}

TEST_F(AimAssistTest, SlowsTheLookNearATargetAndStopsForTheSwitchAndTheDead) {
  zombie_at(2);
  frames(1);
  ASSERT_EQ(assist->target(), &zombie->object());
  EXPECT_FLOAT_EQ(fpc->look_slowdown, assist->slowdown) << "the next frame's look is slowed";

  game::settings(engine_).set(game::Setting::aim_assist_touch, 0);
  frames(1);
  EXPECT_EQ(assist->target(), nullptr) << "the player's switch off";
  game::settings(engine_).set(game::Setting::aim_assist_touch, 1);
  zombie->set_enabled(false);  // dying
  frames(1);
  EXPECT_EQ(assist->target(), nullptr) << "a dying zombie is no target";
}

}  // namespace
