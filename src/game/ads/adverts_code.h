#pragma once
// Decides when the game asks for an interstitial: once in the first frame of the first enabled
// copy in an app run, and once after each mission's game over. The ads controller shows each
// only if one has loaded; a request that finds none is dropped.
//
// Copies sit on the hub's store menu object (enabled when the player opens the world map) and on
// the mission controller's object (whose game over calls game_over_showads).
#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace game {

// The three flags every copy shares for the whole app run (one engine). They start false and
// are never cleared.
struct AdvertsRunFlags : engine::System {
  explicit AdvertsRunFlags(engine::Engine&) {}
  bool load_ads_once = false;  // the start-up log line has been written
  bool show_ads_once = false;  // a copy has run at least one frame
  bool one_ad = false;         // the one-time first interstitial has been asked for
};

class advertsCode : public engine::Cloneable<advertsCode> {
 public:
  bool gameover_request_show_ads = false;  // a game-over request waits for this copy's next frame

  // Asks for an interstitial in the next frame this copy is enabled (the mission's game over,
  // won or lost).
  void game_over_showads() { gameover_request_show_ads = true; }

  void wake() override;
  void start() override;
  void step() override;

 private:
  AdvertsRunFlags& flags() const;
};

}  // namespace game
