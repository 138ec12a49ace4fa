// The road of one mission, played as a player plays it: intro, consent question, title,
// tutorial prompt (no), hub, welcome gift, a rifle from the store, world map, a mission point,
// the mission panel, the loading screen, the mission, the end panel, and back to the hub. Only
// input reaches the game: taps on controls by name, touches on the screen, the stick, the look
// field (turned toward the nearest living zombie by the aim helper) and the fire button. The
// checks read the save files, the preference store and what the screens show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/aim_assist.h"
#include "support/hands.h"
#include "support/road_world.h"
#include "engine/nav/navigation.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/hub/menu_main.h"
#include "game/hub/which_mission.h"
#include "game/profile/profile_records.h"
#include "kit/first_person_controller.h"
#include "kit/weapon.h"
#include "kit/weapon_controls.h"

namespace road {
namespace {

// The profile as the save files hold it.
struct Profile {
  int money = 0, rank = 0, exp = 0;
};

class Road : public RoadWorld {
 protected:
  explicit Road(std::uint64_t seed = kSeed) : RoadWorld(seed) {
    engine_.system<app::AimAssist>();
    engine_.system<Hands>();
  }

  game::MenuMain* menu() { return engine_.find_component<game::MenuMain>(); }
  app::AimAssist& aim() { return engine_.system<app::AimAssist>(); }
  Hands& hands() { return engine_.system<Hands>(); }

  Profile profile() {
    const nlohmann::json j = save_file(game::kPlayerFileName);
    if (!j.is_object()) return {-1, -1, -1};
    return {j.value("money", -1), j.value("rank", -1), j.value("expn", -1)};
  }
  // A returning player's saved profile, as an earlier run would have left it.
  void save_profile(const Profile& p) {
    nlohmann::ordered_json j;
    j["health"] = 100;
    j["money"] = p.money;
    j["rank"] = p.rank;
    j["expn"] = p.exp;
    std::ofstream(data_dir_ + std::string(game::kPlayerFileName)) << j.dump();
  }
  std::string text_of(std::string_view object) {
    engine::SceneObject* o = engine_.find(object, true);
    const auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
    return t ? t->text : "<no " + std::string(object) + ">";
  }
  std::string stored_board() { return prefs().get_string("missionsstored"); }
  std::string board_of_hub() {
    std::string s;
    for (int i : menu()->list) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
  }

  // From the first frame of the app to the hub: the consent question, the title's start
  // button and, on a first start, the tutorial prompt.
  void start_to_hub(bool first_start) {
    ASSERT_TRUE(engine_.open_scene(content::kIntro));
    play(std::string("tap ConsentPersonalized 15\n"
                     "wait-scene TitleScreen 15\n"
                     "tap StartButton\n") +
             (first_start ? "tap TutorialNo\n" : "") + "wait-scene Menu 20\n",
         "start");
  }

  // What the mission panel showed for the point the player touched.
  struct Chosen {
    int mission = -1;
    std::string title;  // the point's title, line breaks as "-"
    int exp_reward = 0, cash_reward = 0;
  };

  // Opens the world map (closing the advert that comes with it the first time), waits for the
  // camera to settle over the board and touches the board's first point where the player sees it.
  Chosen pick_first_board_point(bool advert) {
    play(std::string("tap WorldMapButton\n") + (advert ? "tap AdClose 10\n" : "") + "wait 3\n", "map");
    game::MenuMain* m = menu();
    if (!m || m->list.empty()) {
      ADD_FAILURE() << "no board on the map";
      return {};
    }
    engine::SceneObject* point = m->all_missionPoints.at(static_cast<std::size_t>(m->list.front()));
    play(touch_line(point->transform().position()) + "wait 2\n", "touch the map");
    EXPECT_TRUE(m->mission_start) << "the touch selected no mission point";
    Chosen c;
    c.mission = point->get_component<game::whichMission>()->which_mission;
    c.title = m->select_missio_title;
    c.exp_reward = m->EXP_Reward;
    c.cash_reward = m->Cash_Reward;
    EXPECT_NE(text_of("EXPRewardText").find("+" + std::to_string(c.exp_reward)), std::string::npos) << text_of("EXPRewardText");
    EXPECT_EQ(text_of("MoneyRewardText"), "+" + std::to_string(c.cash_reward));
    return c;
  }

  // Into the mission, the rifle in hand.
  void enter_mission(const Chosen& chosen) {
    play("tap StartMission\n"
         "wait-scene Mission 30\n",
         "start the mission");
    EXPECT_EQ(prefs().get_int("transfer_mission_value", -1), chosen.mission);
    EXPECT_EQ(prefs().get_string("transfer_mission_value_title"), chosen.title);
    play("tap WeaponButton 15\nwait 1\n", "rifle");
  }

  // The player's thumb on the stick: toward the next corner of the streets that lead to the
  // zombie while it is far, still once it is close enough to come for the player. The stick is
  // relative to where the player looks (the aim helper keeps that on the zombie), so walking a
  // street that bends is pushing the stick sideways, as a player would.
  engine::Vec2 stick_toward(const engine::SceneObject& zombie, const engine::Camera& cam) {
    const auto* body = engine_.find_component<kit::FirstPersonController>();
    auto* nav = engine_.find_system<engine::Navigation>();
    if (!body || !nav) return {0, 0};
    const engine::Vec3 from = body->transform().position(), to = zombie.transform().position();
    if (glm::distance(from, to) < kCloseEnough) return {0, 0};
    engine::Vec3 goal = to;
    if (nav->find_path(from, to, corners_) != engine::NavPathStatus::invalid)
      for (const engine::Vec3& c : corners_)
        if (glm::distance(engine::Vec2(c.x, c.z), engine::Vec2(from.x, from.z)) > 0.75f) {
          goal = c;
          break;
        }
    engine::Vec3 way = goal - from;
    way.y = 0;
    if (glm::length(way) < 1e-3f) return {0, 0};
    way = glm::normalize(way);
    const engine::Vec3 right = cam.transform().right(), ahead = glm::normalize(engine::Vec3{cam.transform().forward().x, 0, cam.transform().forward().z});
    return {glm::dot(way, right), glm::dot(way, ahead)};
  }

  // Walks toward the nearest living zombie and fires whenever the sights are on it, until none
  // is left or `max_seconds` have passed; true when none is left.
  bool fight(double max_seconds) {
    int since_shot = 0;
    for (double t = 0; t < max_seconds; t += kDt) {
      const engine::SceneObject* zombie = aim().target();
      const engine::Camera* cam = engine::Camera::main(engine_);
      if (!zombie) {
        hands().stick({0, 0});
        return true;
      }
      if (cam) {
        hands().stick(stick_toward(*zombie, *cam));
        const engine::Vec3 to = app::AimAssist::aim_point(*zombie) - cam->transform().position();
        const float distance = glm::length(to);
        const bool on_target = glm::dot(to / distance, cam->transform().forward()) > std::cos(glm::radians(2.0f));
        if (on_target && distance < kFiringRange && ++since_shot >= 6) {
          hands().tap("FireButton");
          since_shot = 0;
        }
      }
      engine_.run_frame(kDt);
    }
    hands().stick({0, 0});
    if (const auto* z = aim().target()) {
      const auto* w = kit::weapon_in_hand(engine_);
      const auto* body = engine_.find_component<kit::FirstPersonController>();
      ADD_FAILURE() << "left: " << z->tag << " " << (body ? glm::distance(body->transform().position(), z->transform().position()) : -1.0f)
                    << " m away; in hand " << (w ? w->object().name : "nothing") << " with " << (w ? w->currentAmmo : -1)
                    << " rounds; fire taps " << hands().taps_made << " made, " << hands().taps_refused << " refused";
    }
    return aim().target() == nullptr;
  }

  static constexpr float kCloseEnough = 6;   // [Units: m] a chasing zombie comes the rest of the way
  static constexpr float kFiringRange = 25;  // [Units: m] shots further off are wasted rounds
  std::vector<engine::Vec3> corners_;

  // The end panel's advert and button, and the loading screen back to the hub.
  void back_to_hub() {
    play("tap AdClose 15\n"
         "tap ContinueButton 15\n"
         "wait-scene Menu 30\n"
         "wait 2\n",
         "back to the hub");
  }
};

// A new player wins the first mission of the board.
TEST_F(Road, ANewPlayerWinsAMissionAndComesBackToANewBoard) {
  start_to_hub(/*first_start=*/true);
  // A new profile: the files were made and the board was drawn and kept.
  EXPECT_EQ(prefs().get_int("tutorial_first", -1), 1);
  EXPECT_EQ(prefs().get_int("do_once_mission", -1), 1);
  const std::string first_board = stored_board();
  EXPECT_FALSE(first_board.empty());
  const Profile fresh = profile();
  EXPECT_EQ(fresh.money, 0);
  EXPECT_EQ(fresh.rank, 1);
  EXPECT_EQ(fresh.exp, 0);

  play("tap AcceptWelcome\n", "welcome");
  EXPECT_EQ(profile().money, 400);
  EXPECT_EQ(prefs().get_int("welcome_gift", -1), 1);
  // A rifle from the store, paid from the gift.
  play("tap BuyWeapon4\ntap ConfirmBuy\nwait 1\n", "buy");
  const Profile before = profile();
  EXPECT_LT(before.money, 400);
  EXPECT_NE(save_file(game::kWeaponFileName)["primaryWeaponString"], "");

  const Chosen chosen = pick_first_board_point(/*advert=*/true);
  ASSERT_GE(chosen.mission, 0);
  EXPECT_EQ(chosen.exp_reward, 37 + chosen.mission);  // rank 1
  EXPECT_EQ(chosen.cash_reward, 13 + chosen.mission);
  enter_mission(chosen);
  ASSERT_TRUE(fight(120)) << "zombies were left after two minutes";

  // The end panel: a win, its rewards, and the board let go.
  play("wait-object MissionCompleteText 5\n", "end panel");
  EXPECT_EQ(prefs().get_int("do_once_mission", -1), 0);
  EXPECT_EQ(text_of("MoneyRewardText"), "+" + std::to_string(chosen.cash_reward));
  const Profile after = profile();
  EXPECT_EQ(after.money, before.money + chosen.cash_reward);
  EXPECT_EQ(after.rank, 1);  // 37 + mission < 230: no rank yet
  EXPECT_EQ(after.exp, chosen.exp_reward);
  EXPECT_EQ(text_of("EXPText"), std::to_string(chosen.exp_reward) + "/230");

  back_to_hub();
  ASSERT_EQ(scene_index(), content::kHub);
  // The hub drew a new board and keeps it, and shows the new profile.
  EXPECT_EQ(prefs().get_int("do_once_mission", -1), 1);
  EXPECT_EQ(stored_board(), board_of_hub());
  EXPECT_EQ(text_of("MoneyText"), "$" + std::to_string(after.money));
  EXPECT_EQ(text_of("EXPText"), std::to_string(chosen.exp_reward) + "/230");
  EXPECT_EQ(profile().money, after.money);
}


// A returning player: the daily reward instead of the gift, and a win that crosses the rank's
// threshold.
TEST_F(Road, AReturningPlayerTakesTheDailyRewardAndRanksUpWithAWin) {
  save_profile({/*money=*/150, /*rank=*/1, /*exp=*/220});
  prefs().set_int("tutorial_first", 1);
  prefs().set_int("welcome_gift", 1);
  prefs().set_string("LastDateSpun", "2026-12-22");  // yesterday
  start_to_hub(/*first_start=*/false);
  play("tap AcceptDaily 10\n", "daily reward");
  EXPECT_EQ(profile().money, 350);
  EXPECT_EQ(prefs().get_string("LastDateSpun"), "2026-12-23");
  play("tap BuyWeapon4\ntap ConfirmBuy\nwait 1\n", "buy");
  const Profile before = profile();
  ASSERT_LT(before.money, 350);

  const Chosen chosen = pick_first_board_point(/*advert=*/true);
  ASSERT_GE(chosen.mission, 0);
  enter_mission(chosen);
  ASSERT_TRUE(fight(120)) << "zombies were left after two minutes";
  play("wait-object rankuptext 5\n", "rank-up on the end panel");

  // 220 + 37 + mission >= 230: one rank up, and the EXP starts again from 0.
  const Profile after = profile();
  EXPECT_EQ(after.rank, 2);
  EXPECT_EQ(after.exp, 0);
  EXPECT_EQ(after.money, before.money + chosen.cash_reward);
  EXPECT_EQ(text_of("EXPText"), "0/460");
  EXPECT_EQ(text_of("RankingText"), "TRAINEE II");

  back_to_hub();
  ASSERT_EQ(scene_index(), content::kHub);
  EXPECT_EQ(text_of("RankingText"), "TRAINEE II");
  EXPECT_EQ(text_of("EXPText"), "0/460");
  // The new board's titles carry the new rank.
  EXPECT_NE(text_of("TopLeftObjectiveText").find(" Mission 2"), std::string::npos) << text_of("TopLeftObjectiveText");
  EXPECT_EQ(text_of("TopLeftObjectiveText").find(" Mission 1"), std::string::npos) << text_of("TopLeftObjectiveText");
}

// Leaving a mission through the exit window loses it: the board is kept, the profile's money,
// rank and EXP stay, and what the player carries is saved as it is.
TEST_F(Road, LeavingAMissionKeepsTheBoardAndSavesTheLoadout) {
  start_to_hub(/*first_start=*/true);
  play("tap AcceptWelcome\ntap BuyWeapon4\ntap ConfirmBuy\nwait 1\n", "welcome and buy");
  const Profile before = profile();
  const std::string board = stored_board();
  const nlohmann::json bought = save_file(game::kWeaponFileName);
  const int rounds = bought["primaryWeaponAmmo"];
  ASSERT_GT(rounds, 3);

  const Chosen chosen = pick_first_board_point(/*advert=*/true);
  enter_mission(chosen);
  // Three shots at nothing, the rifle put away (the slot keeps the rounds left in it when the
  // player switches from it), then away.
  play("tap FireButton\nwait 0.5\ntap FireButton\nwait 0.5\ntap FireButton\nwait 0.5\n"
       "tap WeaponButton\nwait 1\n"
       "tap ExitButton\nwait 1\ntap YesExitButton\n"
       "wait-object GameOverText 5\n",
       "leave the mission");
  EXPECT_EQ(prefs().get_int("do_once_mission", -1), 1);
  EXPECT_EQ(stored_board(), board);
  EXPECT_EQ(text_of("MoneyRewardText"), "+0");
  const Profile after = profile();
  EXPECT_EQ(after.money, before.money);
  EXPECT_EQ(after.rank, before.rank);
  EXPECT_EQ(after.exp, before.exp);
  const nlohmann::json kept = save_file(game::kWeaponFileName);
  EXPECT_EQ(kept["primaryWeaponString"], bought["primaryWeaponString"]);
  EXPECT_EQ(kept["primaryWeaponAmmo"], rounds - 3);
  EXPECT_EQ(kept["primaryColor"], bought["primaryColor"]);

  back_to_hub();
  ASSERT_EQ(scene_index(), content::kHub);
  EXPECT_EQ(stored_board(), board);
  EXPECT_EQ(board_of_hub(), board);
  EXPECT_EQ(profile().money, before.money);
  EXPECT_EQ(save_file(game::kWeaponFileName)["primaryWeaponAmmo"], rounds - 3);
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// The road as the input script people watch in a window (scripts/road.txt, played here with
// the aim helper as --aim-assist does), so the file keeps working as the game changes. The
// script walks and fires blind, so it wins only where the way to the zombies is open: the seed
// of the screenshot tour is one such road.
class RoadScript : public Road {
 protected:
  static constexpr std::uint64_t kTourSeed = 15;  // as tools/screenshot-tour plays it
  RoadScript() : Road(kTourSeed) {}
};

TEST_F(RoadScript, PlaysFromTheIntroThroughAWonMissionBackToTheHub) {
  const std::filesystem::path file = std::filesystem::path(__FILE__).parent_path() / "../../../scripts/road.txt";
  std::ifstream in(file);
  ASSERT_TRUE(in) << "cannot read " << file;
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_TRUE(engine_.open_scene(content::kIntro));
  play(text.str(), "road.txt", 400);
  ASSERT_EQ(scene_index(), content::kHub);
  const Profile p = profile();
  EXPECT_EQ(p.rank, 1);
  EXPECT_GE(p.exp, 37);  // one mission won
  EXPECT_EQ(prefs().get_int("do_once_mission", -1), 1);
}

}  // namespace
}  // namespace road
