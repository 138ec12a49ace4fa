#include <gtest/gtest.h>

#include "support/ads_fixture.h"

namespace ads_testing {
namespace {

using game::AdsController;

// Counts wakes, to show that objects built after a controller still wake with their scene.
class WakeCounter : public engine::Cloneable<WakeCounter> {
 public:
  int* wakes = nullptr;
  void wake() override {
    if (wakes) ++*wakes;
  }
};

class SingletonTest : public AdsTest {
 protected:
  SingletonTest() {
    // A later scene that places its own controller (with other settings) and one more object.
    engine_.scene_table().add(2, "WithAds", [this](engine::Scene& s) {
      auto& c = s.create_object("Ads").add_component<AdsController>();
      c.androidInterstitialId = "second-unit";
      s.create_object("After").add_component<WakeCounter>().wakes = &later_wakes_;
    });
  }
  int later_wakes_ = 0;
};

TEST_F(SingletonTest, ASecondControllerRemovesItselfAndTheFirstKeepsItsAds) {
  AdsController& first = ready_controller();
  const auto* loaded = first.interstitial.get();
  const auto requests = network().requests().size();

  ASSERT_TRUE(engine_.load_scene(2));
  frames(1);
  EXPECT_EQ(later_wakes_, 1);
  frames(5);

  EXPECT_EQ(&AdsController::instance(engine_), &first);
  EXPECT_EQ(engine_.find_components<AdsController>(true).size(), 1u);
  EXPECT_TRUE(first.IsInterstitialLoaded());
  EXPECT_EQ(first.interstitial.get(), loaded);
  // The newcomer never started: no consent question, no requests of its own.
  EXPECT_FALSE(consent().dialog_open());
  EXPECT_EQ(network().requests().size(), requests);
}

TEST_F(SingletonTest, ObjectsBuiltAfterTheFirstControllerStillWake) {
  // The controller lifts itself out of its scene while the scene starts; the rest must still start.
  ASSERT_TRUE(engine_.load_scene(2));
  frames(1);
  EXPECT_EQ(later_wakes_, 1);
  ASSERT_NE(AdsController::registered(engine_), nullptr);
  EXPECT_EQ(AdsController::registered(engine_)->androidInterstitialId, "second-unit");
}

TEST_F(SingletonTest, TheInstanceSurvivesSceneChanges) {
  AdsController& c = place_controller();
  EXPECT_TRUE(c.object().survives_scene_change());
  ASSERT_TRUE(engine_.load_scene(1));
  frames(2);
  EXPECT_EQ(&AdsController::instance(engine_), &c);
}

TEST_F(SingletonTest, InstanceCreatesANamedObjectWhenThereIsNone) {
  AdsController& made = AdsController::instance(engine_);
  EXPECT_EQ(made.object().name, "AdsController");
  EXPECT_FALSE(made.testMode);
  EXPECT_TRUE(made.androidInterstitialId.empty());
  EXPECT_EQ(&AdsController::instance(engine_), &made);
  frames(1);
  EXPECT_TRUE(consent().dialog_open());  // it starts up like any other
}

TEST_F(SingletonTest, EachEngineHasItsOwnInstance) {
  AdsController& mine = AdsController::instance(engine_);
  engine::Engine other(make_config(testing_support::fresh_data_dir()));
  other.scene_table().add(0, "Test", [](engine::Scene&) {});
  other.open_scene(0);
  AdsController& theirs = AdsController::instance(other);
  EXPECT_NE(&mine, &theirs);
  EXPECT_EQ(theirs.engine(), &other);
}

}  // namespace
}  // namespace ads_testing
