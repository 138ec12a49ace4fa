#pragma once
// The real hub scene, headless: a throw-away data folder, a fixed seed, a fixed clock and a
// fixed frame time, with scripted taps on the hub's controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "content/hub/hub_scene.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/script_player.h"
#include "engine/render/camera.h"
#include "engine/util/clock.h"
#include "engine/util/log.h"
#include "game/hub/menu_main.h"
#include "game/hub/which_mission.h"
#include "game/presentation/camera_handler.h"
#include "game/profile/profile_records.h"
#include "game/profile/save_load_inventory.h"
#include "support/headless_world.h"

namespace hub_testing {

class HubTest : public testing_support::HeadlessWorld {
 protected:
  static constexpr int kHub = 3;

  explicit HubTest(std::uint64_t seed = kSeed) : HeadlessWorld(seed, 0.2) {
    engine::log::set_console_level(engine::log::Level::error);
    auto clock = std::make_unique<engine::FixedClock>(engine::DateTime{2024, 5, 7, 12, 0, 0});
    clock_ = clock.get();
    engine_.set_clock(std::move(clock));
    // The hub and stand-ins for the scenes it leaves for.
    auto& table = engine_.scene_table();
    table.add(1, "TitleScreen", [](engine::Scene& s) { s.create_object("TitleScreen"); });
    table.add(2, "Mission", [](engine::Scene& s) { s.create_object("Mission"); });
    table.add(kHub, "Menu", content::build_hub);
    table.add(4, "Tutorial", [](engine::Scene& s) { s.create_object("Tutorial"); });
    // As if the player had answered the consent question and turned adverts off earlier: the
    // world map wakes the interstitial trigger, and no consent dialog or advert should cover it.
    engine_.prefs().set_int("ConsentState", 1);
    engine_.prefs().set_string("AdsStatusIsSet", "Yes");
    engine_.prefs().set_string("AdsEnabled", "No");
  }
  // Enters the hub and runs until it has filled itself and its cover is gone.
  void open_hub() {
    engine_.open_scene(kHub);
    frames(30);
    ASSERT_NE(menu(), nullptr);
    ASSERT_EQ(sli()->is_weaponManager_loaded, 2);
  }

  bool run_until(const std::function<bool()>& done, double max_seconds = 10) {
    for (double t = 0; t < max_seconds; t += kDt) {
      if (done()) return true;
      engine_.run_frame(kDt);
    }
    return done();
  }

  game::MenuMain* menu() { return engine_.find_component<game::MenuMain>(); }
  game::SaveLoadInventory* sli() { return engine_.find_component<game::SaveLoadInventory>(); }
  engine::Camera* camera() { return engine::Camera::main(engine_); }
  engine::Prefs& prefs() { return engine_.prefs(); }
  int scene_index() const { return engine_.current_scene() ? engine_.current_scene()->build_index() : -1; }

  // Plays a script of taps (one "tap NAME" per control) to its end; false if a tap failed.
  bool tap(const std::string& controls) {
    std::string script;
    std::size_t from = 0;
    while (from <= controls.size()) {
      const std::size_t space = controls.find(' ', from);
      const std::string name = controls.substr(from, space == std::string::npos ? std::string::npos : space - from);
      if (!name.empty()) script += "tap " + name + " 2\n";
      if (space == std::string::npos) break;
      from = space + 1;
    }
    auto& player = engine_.system<engine::ScriptPlayer>();
    if (!player.load_text(script, "hub-test")) return false;
    for (int i = 0; i < 600 && player.playing(); ++i) engine_.run_frame(kDt);
    frames(1);  // the last release's click
    return !player.failed();
  }

  // A touch that lands on a point of the world and lifts a frame later.
  void touch_world(engine::Vec3 world) {
    const engine::Vec3 screen = camera()->world_to_screen_point(world);
    auto& input = engine_.system<engine::Input>();
    input.feed_touch(77, engine::TouchAction::down, {screen.x, screen.y});
    frames(1);
    input.feed_touch(77, engine::TouchAction::up, {screen.x, screen.y});
    frames(1);
  }

  // Puts the map camera over a point, inside the box a drag keeps it in (a touch drags too).
  void look_at_point(const engine::SceneObject& point) {
    const auto* w = point.get_component<game::whichMission>();
    const engine::Vec3 at{static_cast<float>(w->camx), static_cast<float>(w->camy), static_cast<float>(w->camz)};
    camera()->transform().set_position(glm::clamp(at, game::CameraHandler::kPanMin, game::CameraHandler::kPanMax));
  }

  // Indices into the map's points of those shown.
  std::set<int> shown_points() {
    std::set<int> out;
    const auto& points = menu()->all_missionPoints;
    for (std::size_t i = 0; i < points.size(); ++i)
      if (points[i]->active_self()) out.insert(static_cast<int>(i));
    return out;
  }
  std::set<int> board() {
    const auto& l = menu()->list;
    return {l.begin(), l.end()};
  }

  // The saved player record's money and rank, read from the file.
  nlohmann::json player_file() {
    std::ifstream in(data_dir_ + std::string(game::kPlayerFileName));
    nlohmann::json j;
    in >> j;
    return j;
  }
  // Gives the next hub visit this profile (the hub saves, then is entered again).
  void store_profile(int money, int rank, int exp) {
    open_hub();
    sli()->MoneyCash = money;
    sli()->Rank = rank;
    sli()->Current_EXP = exp;
    sli()->SavePlayerStats();
  }
  // Marks the welcome package and today's reward as taken, so no pop-up covers the hub.
  void skip_rewards() {
    prefs().set_int("welcome_gift", 1);
    prefs().set_string("LastDateSpun", "2024-05-07");
  }

  engine::FixedClock* clock_ = nullptr;
};

}  // namespace hub_testing
