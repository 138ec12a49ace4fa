#include "game/ads/adverts_code.h"

#include "engine/util/log.h"
#include "game/ads/ads_controller.h"

namespace game {

AdvertsRunFlags& advertsCode::flags() const { return engine()->system<AdvertsRunFlags>(); }

void advertsCode::wake() {
  // Made here, outside the frame's stages, so that no stage's list of systems grows while it runs.
  flags();
}

void advertsCode::start() {
  AdvertsRunFlags& f = flags();
  if (!f.load_ads_once) {
    engine::log::info("ads loaded");
    f.load_ads_once = true;
  }
}

void advertsCode::step() {
  AdvertsRunFlags& f = flags();
  if (!f.show_ads_once) f.show_ads_once = true;
  if (!f.one_ad) {
    AdsController::instance(*engine()).ShowInterstitial();
    f.one_ad = true;
  }
  if (gameover_request_show_ads) {
    AdsController::instance(*engine()).ShowInterstitial();
    gameover_request_show_ads = false;
  }
}

}  // namespace game
