#pragma once
// The real mission scene from the game's scene table, entered with a saved loadout of the
// test's choosing (as the hub leaves it), then played only through its controls: taps on
// controls by name, drags on the look field and keys through the script player, and the thumbs
// of hands.h. The checks read the scene's objects and texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/hands.h"
#include "support/road_world.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/enemies/zombie_enemy.h"
#include "game/loadout/inventory.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_manager.h"
#include "game/mission/mission_menu.h"
#include "game/profile/profile_records.h"
#include "kit/inventory_grid.h"
#include "kit/inventory_window.h"
#include "kit/vitals.h"
#include "kit/weapon.h"
#include "kit/weapon_controls.h"

namespace road {

// What the player carries into the mission, as the save files hold it.
struct Loadout {
  std::string weapon1{}, weapon2{};  // held weapon names; "" an empty slot
  int rounds1 = 0, rounds2 = 0;
  std::vector<std::string> items{};  // titles, not ammunition
  std::vector<std::pair<std::string, int>> ammo{};
  int rank = 1;
};

class MissionPlay : public RoadWorld {
 protected:
  MissionPlay() {
    engine_.system<Hands>();
    // The consent question was answered and adverts turned off earlier: nothing covers the end.
    prefs().set_int("ConsentState", 1);
    prefs().set_string("AdsStatusIsSet", "Yes");
    prefs().set_string("AdsEnabled", "No");
  }

  // Enters mission `mission` with this loadout and waits until the controls can be touched.
  void enter(const Loadout& l, int mission = 0) {
    nlohmann::ordered_json player{{"health", 100}, {"money", 0}, {"rank", l.rank}, {"expn", 0}};
    nlohmann::ordered_json weapons{{"primaryWeaponString", l.weapon1},
                                   {"secondaryWeaponString", l.weapon2},
                                   {"primaryWeaponAmmo", l.rounds1},
                                   {"secondaryWeaponAmmo", l.rounds2}};
    nlohmann::ordered_json items{{"itemNames", l.items}, {"ammoNames", nlohmann::json::array()}, {"ammoCount", nlohmann::json::array()}};
    for (const auto& [title, rounds] : l.ammo) {
      items["ammoNames"].push_back(title);
      items["ammoCount"].push_back(rounds);
    }
    write(game::kPlayerFileName, player.dump());
    write(game::kWeaponFileName, weapons.dump());
    write(game::kInventoryFileName, items.dump());
    prefs().set_int("transfer_mission_value", mission);
    prefs().set_string("transfer_mission_value_title", "Test Mission");
    ASSERT_TRUE(engine_.open_scene(content::kMission));
    play("wait-scene Mission\nwait 1.5\n", "enter");
    mm = engine_.find_component<game::missionMenu>();
    ASSERT_NE(mm, nullptr);
  }
  void write(std::string_view name, const std::string& text) { std::ofstream(data_dir_ + std::string(name)) << text; }

  void tap(const std::string& control) { play("tap " + control + " 5\nwait-frames 1\n", "tap " + control); }
  void key(const std::string& k) { play("key " + k + "\nwait-frames 1\n", "key " + k); }
  // A finger on the look field moved down by `pixels` (of the 720 high screen): the view pitches down.
  void look_down(float pixels) {
    play("drag 62% " + std::to_string(20 + pixels / 7.2f) + "% 62% 20% 0.5\nwait-frames 2\n", "look down");
  }
  void seconds(double s) { frames(static_cast<int>(s / kDt + 0.5)); }
  // The player looks down at the street just ahead, where `thing` (something of the level)
  // has come to lie.
  void look_at_the_street_with(engine::SceneObject& thing) {
    look_down(290);
    const engine::Transform& eye = engine::Camera::main(engine_)->transform();
    const float feet = engine_.find_with_tag("Player")->transform().position().y;
    const engine::Vec3 f = eye.forward();
    ASSERT_LT(f.y, -0.5f) << "the player does not look down";
    const float along = (eye.position().y - feet) / -f.y;
    thing.transform().set_position(eye.position() + f * along + engine::Vec3{0, 0.3f, 0});
    seconds(1);
  }

  Hands& hands() { return engine_.system<Hands>(); }
  kit::PlayerVitals& vitals() { return *engine_.find_component<kit::PlayerVitals>(); }
  game::Inventory& inventory() { return *engine_.find_component<game::Inventory>(); }
  game::WeaponManager& weapons() { return *engine_.find_component<game::WeaponManager>(); }
  kit::InventoryWindow& bag() { return *engine_.find_component<kit::InventoryWindow>(); }
  kit::Weapon* in_hand() { return kit::weapon_in_hand(engine_); }
  std::string in_hand_name() {
    const kit::Weapon* w = in_hand();
    return w ? w->weaponName : "nothing";
  }
  // The text of an object named `path` ("A/B": B under the first A).
  std::string text_of(std::string_view path) {
    engine::SceneObject* o = object_at(path);
    const auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
    return t ? t->text : "<no " + std::string(path) + ">";
  }
  engine::SceneObject* object_at(std::string_view path) {
    const std::size_t slash = path.find('/');
    engine::SceneObject* root = engine_.find(path.substr(0, slash), true);
    return root && slash != std::string_view::npos ? root->find_child(path.substr(slash + 1)) : root;
  }
  std::string heads_up() { return text_of("WeaponText") + " | " + text_of("AmmoText"); }

  // The bag's grid slot that shows the first carried item of this title (-1 none), and its
  // view's name as a tap names it.
  int slot_of(std::string_view title) {
    game::Item* item = inventory().first_titled(title);
    return item && inventory().inventoryUI ? inventory().inventoryUI->slot_of(*item) : -1;
  }
  std::string slot_showing(std::string_view title) {
    const int slot = slot_of(title);
    return slot < 0 ? "Grid/NoSuchSlot" : "Grid/Slot" + std::to_string(slot);
  }
  int carried(std::string_view title) {
    int n = 0;
    for (const game::Item* i : inventory().characterItems) n += i->title == title;
    return n;
  }

  game::ZombieEnemy& zombie(std::size_t i) { return *mm->created_enemies.at(i).get()->get_component<game::ZombieEnemy>(); }

  // Every clip the interface and the world have played since the last call, by name.
  std::vector<std::string> sounds_played() {
    std::vector<std::string> out;
    if (auto* b = engine_.system<engine::AudioSystem>().null_backend()) {
      for (const auto& p : b->plays()) out.push_back(p.clip);
      b->clear_plays();
    }
    return out;
  }
  static bool has(const std::vector<std::string>& v, std::string_view s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }

  game::missionMenu* mm = nullptr;
};

}  // namespace road
