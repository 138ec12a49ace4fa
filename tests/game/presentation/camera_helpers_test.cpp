// The view kick and the walking camera roll.
#include <glm/gtc/quaternion.hpp>

#include "game/presentation/camera_shake.h"
#include "game/presentation/recoil.h"
#include "game/presentation/rotate_bar.h"
#include "support/headless_world.h"

namespace {

// Gives the size of the turn away from no rotation, in degrees. It carries no axis or direction,
// so equal kicks up and down read the same. Normalising first keeps rounding drift in the
// quaternion out of the angle.
float angle_from_rest(engine::Quat q) { return glm::degrees(glm::angle(glm::normalize(q))); }

class RecoilTest : public testing_support::EngineTest {
 protected:
  RecoilTest() : recoil(scene().create_object("Recoil").add_component<game::Recoil>()) { frames(1); }
  game::Recoil& recoil;
};

TEST_F(RecoilTest, KicksAddUpAndDieAwayExponentially) {
  recoil.AddRecoil(0, 0, 0);
  EXPECT_NEAR(angle_from_rest(recoil.transform().local_rotation()), 0, 1e-4);
  recoil.AddRecoil(-4, 0, 0);
  // Both kicks are about the same axis, so their angles add: 4 + 4 = 8 degrees. No frame runs
  // between them, so nothing has died away yet.
  recoil.AddRecoil(-4, 0, 0);
  EXPECT_NEAR(angle_from_rest(recoil.transform().local_rotation()), 8, 1e-3);
  frames(30);  // one second at the default release speed of 2
  const float left = angle_from_rest(recoil.transform().local_rotation());
  EXPECT_GT(left, 8 * 0.10f);
  EXPECT_LT(left, 8 * 0.16f);  // (1 − 2/30)^30 ≈ 0.13 of the kick remains
}

TEST_F(RecoilTest, StandsStillWhileTheGameIsFrozenAndSlowsWithTheTimeScale) {
  recoil.AddRecoil(-6, 2, 0);
  const engine::Quat kicked = recoil.transform().local_rotation();
  // At scale 0 no game time passes, so the rotation must stay exactly equal over the 60 frames,
  // not just near.
  engine_.time().set_scale(0);
  frames(60);
  EXPECT_EQ(recoil.transform().local_rotation(), kicked);
  engine_.time().set_scale(0.25f);
  frames(30);
  const float slow = angle_from_rest(recoil.transform().local_rotation());
  engine_.time().set_scale(1);
  // Puts the same kick back so that both runs of 30 frames start level. At quarter scale about (1
  // − 0.5/30)^30 ≈ 0.60 of it remains, against 0.13 at full scale.
  recoil.transform().set_local_rotation(kicked);
  frames(30);
  EXPECT_GT(slow, angle_from_rest(recoil.transform().local_rotation()));
}

class CameraShakeTest : public testing_support::EngineTest {
 protected:
  game::cameraShake& add_shake() {
    auto& cam = scene().create_object("Camera");
    // Turned before the component is added, because enabling it records these angles in
    // originalPos, where the first test finds the heading of 30.
    cam.transform().set_euler_angles({10, 30, 0});
    return cam.add_component<game::cameraShake>();
  }
};

TEST_F(CameraShakeTest, EnableResetsAndStillStandsAtRest) {
  auto& shake = add_shake();
  EXPECT_EQ(shake.camTransform, &shake.transform());
  EXPECT_EQ(shake.shakeAmount, 0);
  EXPECT_EQ(shake.multiplier, 0);
  EXPECT_NEAR(shake.originalPos.y, 30, 1e-3);
  frames(30);
  EXPECT_EQ(shake.shakeAmount, 0);
  EXPECT_NEAR(shake.transform().euler_angles().z, 0, 1e-3);
}

TEST_F(CameraShakeTest, AlternatesSidesWhileWalkingAndRunning) {
  auto& shake = add_shake();
  shake.multiplier = 1;
  frames(1);
  EXPECT_EQ(shake.shakeAmount, 1);
  frames(9);  // 0.33 s: one period later the side has flipped
  EXPECT_EQ(shake.shakeAmount, -1);
  shake.multiplier = 2;
  frames(9);
  // Running swings to 6 on either side. The side reached depends on how many flips came before, so
  // only the size is checked.
  EXPECT_EQ(std::abs(shake.shakeAmount), 6);
  const float running = shake.shakeAmount;
  shake.multiplier = 1;
  frames(9);
  EXPECT_EQ(shake.shakeAmount, 1) << "from ±6 the walking flip goes to +1 (ran at " << running << ")";
}

TEST_F(CameraShakeTest, LocalModeRollsUnderATurningParent) {
  auto& body = scene().create_object("Body");
  auto& cam = body.create_child("Camera");
  // Kept inactive while the component is added, so that useLocalRotation is already set when the
  // enable happens.
  cam.set_active(false);
  auto& shake = cam.add_component<game::cameraShake>();
  shake.useLocalRotation = true;
  cam.set_active(true);
  shake.multiplier = 2;
  // A roll written in world space would hold the heading of 0 recorded at the enable; in local
  // space the camera follows its body to 90.
  body.transform().set_euler_angles({0, 90, 0});  // the player turns after the enable
  frames(8);
  EXPECT_NEAR(cam.transform().euler_angles().y, 90, 0.5f) << "the heading is the body's";
  EXPECT_GT(std::abs(cam.transform().local_euler_angles().z), 1.0f) << "and the camera rolls";
}

TEST_F(CameraShakeTest, ALateEnableFlipsEveryFrameUntilItCatchesUp) {
  frames(300);  // ten seconds of game time go by first
  auto& shake = add_shake();
  shake.multiplier = 1;
  float last = shake.shakeAmount;
  int flips = 0, frames_run = 0;
  do {
    frames(1);
    ++frames_run;
    if (shake.shakeAmount != last) ++flips;
    last = shake.shakeAmount;
  } while (shake.nextActionTime < engine_.time().now() && frames_run < 200);
  EXPECT_EQ(flips, frames_run) << "one flip in every frame while behind the clock";
  // Each flip moves nextActionTime on by one period while the clock gains 1/30 s. Closing a gap of
  // ten seconds in 31 to 44 frames means a period between about 0.26 and 0.36 s.
  EXPECT_GT(frames_run, 30);
  EXPECT_LT(frames_run, 45);
  // Caught up: back to one flip per period.
  flips = 0;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    if (shake.shakeAmount != last) ++flips;
    last = shake.shakeAmount;
  }
  EXPECT_LE(flips, 4);
  EXPECT_GE(flips, 3);
}

using RotateBarTest = testing_support::EngineTest;

TEST_F(RotateBarTest, TurnsAboutItsOwnZAtItsSpeed) {
  auto& bar = scene().create_object("Bar").add_component<game::RotateBar>();
  bar.speed = 90;
  frames(30);
  EXPECT_NEAR(bar.transform().local_euler_angles().z, 90, 0.5f);
}

}  // namespace
