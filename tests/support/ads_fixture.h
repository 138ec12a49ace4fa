#pragma once
// An engine with the ads network, the consent service and, on demand, an ads controller.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/util/log.h"
#include "game/ads/ads_controller.h"
#include "services/ads/ads_network.h"
#include "services/consent/consent_service.h"
#include "support/headless_world.h"

namespace ads_testing {

using services::AdFormat;
using services::ConsentState;

class AdsTest : public testing_support::EngineTest {
 protected:
  static constexpr double kLoad = 0.5;  // [Units: s] the network's load delay in these tests

  AdsTest() {
    engine::log::set_console_enabled(false);
    network().settings.load_seconds = kLoad;
    network().settings.reward_seconds = 2.0;
  }
  ~AdsTest() override { engine::log::set_console_enabled(true); }

  services::AdsNetwork& network() { return engine_.system<services::AdsNetwork>(); }
  services::ConsentService& consent() { return engine_.system<services::ConsentService>(); }

  game::AdsController& place_controller(const std::string& object_name = "Ads") {
    auto& c = scene().create_object(object_name).add_component<game::AdsController>();
    c.androidAppId = "app";
    c.androidBannerId = "banner-unit";
    c.androidInterstitialId = "interstitial-unit";
    c.androidRewarededId = "rewarded-unit";
    c.privacyPolicyURL = "https://example.org/privacy";
    return c;
  }

  // Runs frames until `done` holds (at most `limit` frames); true when it did.
  bool frames_until(const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  void seconds(double s) { frames(static_cast<int>(s / kDt + 0.5)); }

  // A controller that has its consent answer and a loaded interstitial.
  game::AdsController& ready_controller(ConsentState answer = ConsentState::Personalized) {
    game::AdsController& c = place_controller();
    frames(1);
    consent().answer_dialog(answer);
    EXPECT_TRUE(frames_until([&] { return c.IsInterstitialLoaded(); }));
    return c;
  }

  const services::AdsNetwork::RecordedRequest& last_request() { return network().requests().back(); }
};

}  // namespace ads_testing
