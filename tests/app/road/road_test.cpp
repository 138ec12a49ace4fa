// The road of one mission, played as a new player plays it: intro, consent question, title,
// tutorial prompt (no), hub, welcome gift, world map, a mission point, the mission panel, the
// loading screen, the mission, the end panel, and back to the hub. Only input reaches the game:
// taps on controls by name, touches on the screen, the stick, the look field and fire.
#include <gtest/gtest.h>

#include <string>

#include "app/road/road_world.h"
#include "game/hub/menu_main.h"
#include "game/hub/which_mission.h"
#include "game/profile/profile_records.h"
#include "game/profile/save_load_inventory.h"

namespace road {
namespace {

class Road : public RoadWorld {
 protected:
  game::MenuMain* menu() { return engine_.find_component<game::MenuMain>(); }

  // From the first frame of the app to the hub, answering the consent question and the
  // tutorial prompt on the way.
  void start_to_hub() {
    ASSERT_TRUE(engine_.open_scene(content::kIntro));
    play("tap ConsentPersonalized 15\n"
         "wait-scene TitleScreen 15\n"
         "tap StartButton\n"
         "tap TutorialNo\n"
         "wait-scene Menu 20\n",
         "start");
  }

  // What the mission panel showed for the point the player touched.
  struct Chosen {
    int mission = -1;
    std::string title;  // the point's title, line breaks as "-"
    int exp_reward = 0, cash_reward = 0;
  };

  // Opens the world map (closing the advert it brings up), waits for the camera to settle over
  // the board and touches the first mission point of the board where the player sees it.
  Chosen pick_first_board_point() {
    play("tap WorldMapButton\n"
         "tap AdClose 10\n"
         "wait 3\n",
         "map");
    game::MenuMain* m = menu();
    if (!m || m->list.empty()) {
      ADD_FAILURE() << "no board on the map";
      return {};
    }
    engine::GameObject* point = m->all_missionPoints.at(static_cast<std::size_t>(m->list.front()));
    play(touch_line(point->transform().position()) + "wait 2\n", "touch the map");
    EXPECT_TRUE(m->mission_start) << "the touch selected no mission point";
    Chosen c;
    c.mission = point->get_component<game::whichMission>()->which_mission;
    c.title = m->select_missio_title;
    c.exp_reward = m->EXP_Reward;
    c.cash_reward = m->Cash_Reward;
    return c;
  }
};

TEST_F(Road, ANewPlayerReachesTheMissionOfTheBoardPointTheyTouched) {
  start_to_hub();
  // A new profile: the files were made, the board was drawn and kept.
  EXPECT_EQ(prefs().get_int("tutorial_first", -1), 1);
  EXPECT_EQ(prefs().get_int("do_once_mission", -1), 1);
  const std::string board = prefs().get_string("missionsstored");
  EXPECT_FALSE(board.empty());
  ASSERT_FALSE(save_file(game::kPlayerFileName).is_null());
  EXPECT_EQ(save_file(game::kPlayerFileName)["money"], 0);

  play("tap AcceptWelcome\n", "welcome");
  EXPECT_EQ(save_file(game::kPlayerFileName)["money"], 400);
  EXPECT_EQ(prefs().get_int("welcome_gift", -1), 1);

  // A rifle from the store for the mission, with the gift.
  play("tap BuyWeapon4\ntap ConfirmBuy\nwait 1\n", "buy");
  const int money_before = save_file(game::kPlayerFileName)["money"];
  EXPECT_LT(money_before, 400);
  EXPECT_NE(save_file(game::kWeaponFileName)["primaryWeaponString"], "");

  const Chosen chosen = pick_first_board_point();
  ASSERT_GE(chosen.mission, 0);
  EXPECT_EQ(chosen.exp_reward, 37 + chosen.mission);  // rank 1
  EXPECT_EQ(chosen.cash_reward, 13 + chosen.mission);

  play("tap StartMission\n"
       "wait-scene Mission 30\n",
       "start the mission");
  EXPECT_EQ(prefs().get_int("transfer_mission_value", -1), chosen.mission);
  EXPECT_EQ(prefs().get_string("transfer_mission_value_title"), chosen.title);
  EXPECT_EQ(prefs().get_string("missionsstored"), board);
}

}  // namespace
}  // namespace road
