/*
 * Runs the player's vitals against the game clock and checks how they drain, hurt, clamp and
 * signal death. Each drain step compares the clock with a timer holding the time of the last step,
 * so tests set the timers to choose when a step falls. Hub scenes and the consumption switch turn
 * parts of these rules off, and the death flag is read from the state shared through the engine.
 */
#include "kit/vitals.h"

#include "kit/shared_state.h"
#include "support/headless_world.h"

namespace {

class VitalsTest : public testing_support::EngineTest {
 protected:
  // One frame runs before the test body, so tests change a component that has already been through
  // an update.
  VitalsTest() : vitals(scene().create_object("Player").add_component<kit::PlayerVitals>()) { frames(1); }

  // Runs frames until the game clock has passed `seconds`.
  void run_until(double seconds) {
    while (engine_.time().now() <= seconds) frames(1);
  }

  kit::PlayerVitals& vitals;
};

// Hydration loses a point every 3 seconds and satiety every 5. The checks sit 0.1 s either side of
// the first hydration step, then just after 5 s and 6 s, when hydration is due its second point.
TEST_F(VitalsTest, SatietyAndHydrationFallOnePointPerDrainPeriod) {
  // Both timers start from the same moment, so all the times below can be counted from t0.
  vitals.satietyTimer = static_cast<float>(engine_.time().now());
  vitals.hydratationTimer = vitals.satietyTimer;
  const double t0 = engine_.time().now();
  run_until(t0 + 2.9);
  EXPECT_EQ(vitals.hydratation, 100);
  run_until(t0 + 3.1);
  EXPECT_EQ(vitals.hydratation, 99);
  EXPECT_EQ(vitals.satiety, 100);
  run_until(t0 + 5.1);
  EXPECT_EQ(vitals.satiety, 99);
  EXPECT_EQ(vitals.hydratation, 99);
  run_until(t0 + 6.1);
  EXPECT_EQ(vitals.hydratation, 98);
  EXPECT_EQ(vitals.health, 100);
}

// A step taken at 0 charges hungerDamage and leaves -1, which marks the vital as having been
// charged. Two steps at 3 points each take health from 100 to 97 and then 94.
TEST_F(VitalsTest, AVitalAtTheBottomCostsHealthAndReadsMinusOne) {
  vitals.satiety = 0;
  vitals.hungerDamage = 3;
  vitals.hydratationSubstractionRate = 1000;  // keep thirst out of it
  run_until(5.0);  // the first frame past the drain period
  EXPECT_EQ(vitals.satiety, -1);
  EXPECT_EQ(vitals.health, 97);
  // The step stamps its own time in the timer, and the second wait counts from that stamp.
  EXPECT_NEAR(vitals.satietyTimer, engine_.time().now(), 1e-4);
  // Still starving: put back to 0, pay again, and read -1 again.
  run_until(vitals.satietyTimer + 5.0);
  EXPECT_EQ(vitals.satiety, -1);
  EXPECT_EQ(vitals.health, 94);
}

// Twelve seconds spans two satiety periods, so with consumption on, a satiety of 0 would have cost
// health.
TEST_F(VitalsTest, NoDrainWhileConsumptionIsOff) {
  vitals.useConsumeSystem = false;
  vitals.satiety = 0;
  run_until(12);
  EXPECT_EQ(vitals.satiety, 0);
  EXPECT_EQ(vitals.hydratation, 100);
  EXPECT_EQ(vitals.health, 100);
}

TEST_F(VitalsTest, DamageTakesWholePoints) {
  vitals.apply_damage(7);
  EXPECT_EQ(vitals.health, 93);
  vitals.add_health(3);
  EXPECT_EQ(vitals.health, 96);
}

// One row of the clamp table: the scene and consumption settings, the values before a single frame
// and those wanted after it.
struct ClampCase {
  const char* name;
  bool hub;
  bool consume;
  int health, satiety;               // before the frame
  int want_health, want_satiety;     // after it
};

class VitalsClampTest : public VitalsTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(VitalsClampTest, ClampsOnlyWhereTheRulesSay) {
  const ClampCase& c = GetParam();
  // The hub is recognised by scene name, so naming the test's own scene makes it the hub;
  // otherwise the default name stands.
  if (c.hub) vitals.hub_scene_name = scene().name();
  vitals.useConsumeSystem = c.consume;
  vitals.satietyTimer = vitals.hydratationTimer = 1e6f;  // no drain step in this frame
  vitals.health = c.health;
  vitals.satiety = c.satiety;
  frames(1);
  EXPECT_EQ(vitals.health, c.want_health);
  EXPECT_EQ(vitals.satiety, c.want_satiety);
}

// Taken together, the rows say that health is held to 0 to 100 outside the hub whether or not
// consumption is on, while satiety is capped at 100 only with consumption on, in the hub or not.
// The row's name becomes part of the test's name, so it must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, VitalsClampTest,
    ::testing::Values(ClampCase{"MissionHealthAbove", false, true, 124, 50, 100, 50},
                      ClampCase{"MissionHealthBelow", false, true, -8, 50, 0, 50},
                      ClampCase{"MissionHealthClampedWithConsumptionOff", false, false, 130, 50, 100, 50},
                      ClampCase{"SatietyCappedWhileConsuming", false, true, 80, 125, 80, 100},
                      ClampCase{"SatietyUncappedWhileNotConsuming", false, false, 80, 125, 80, 125},
                      ClampCase{"HubKeepsHealthAsIs", true, true, 124, 50, 124, 50},
                      ClampCase{"HubStillCapsSatietyWhileConsuming", true, true, 80, 125, 80, 100}),
    [](const ::testing::TestParamInfo<ClampCase>& p) { return std::string(p.param.name); });

TEST_F(VitalsTest, HubNeverDrains) {
  vitals.hub_scene_name = scene().name();
  vitals.satiety = 0;
  run_until(11);
  EXPECT_EQ(vitals.satiety, 0);
  EXPECT_EQ(vitals.health, 100);
}

TEST_F(VitalsTest, DeadFlagFollowsHealthAndClearsOnWake) {
  vitals.health = 0;
  frames(1);
  EXPECT_TRUE(kit::shared(engine_).is_player_dead);
  EXPECT_TRUE(vitals.is_dead());
  // No frame runs after this, so the new component has to clear the flag as it is added. The flag
  // lives in shared state and would otherwise still say dead for a freshly placed player.
  scene().create_object("Another").add_component<kit::PlayerVitals>();
  EXPECT_FALSE(kit::shared(engine_).is_player_dead);
}

TEST_F(VitalsTest, FirstTargetFlagOnlyForTheTutorialTrigger) {
  vitals.on_trigger_tag("Item");
  EXPECT_FALSE(vitals.first_target_reached);
  vitals.on_trigger_tag("tutorial1");
  EXPECT_TRUE(vitals.first_target_reached);
}

}  // namespace
