// The mission board as the hub scene keeps it, and the mission panel it fills.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "support/hub_fixture.h"
#include "game/hub/mission_board.h"

namespace hub_testing {
namespace {

TEST_F(HubTest, ANewProfileDrawsAndStoresABoard) {
  skip_rewards();
  open_hub();
  game::MenuMain& m = *menu();
  // The -1 default makes a key that was never written fail this check instead of passing for a
  // stored value.
  EXPECT_EQ(prefs().get_int("do_once_mission", -1), 1);
  EXPECT_EQ(prefs().get_string("missionsstored"), game::join_board(m.list));
  EXPECT_EQ(shown_points(), board());
  // Every board point is titled with the rank and listed once, in map order.
  std::string expected;
  // k numbers the listed lines from 1 and is separate from i, the index of the point on the map,
  // so a board of points 3 and 8 is listed as 1 and 2.
  int k = 1;
  for (int i : board()) {
    const auto* w = m.all_missionPoints[static_cast<std::size_t>(i)]->get_component<game::whichMission>();
    EXPECT_EQ(w->title_label()->text, *game::mission_title(w->which_mission, 1));
    EXPECT_TRUE(w->random_chosen_start);
    expected += " " + std::to_string(k++) + ". " + game::one_line(w->title_label()->text) + "\n\n";
  }
  EXPECT_EQ(m.TopLeftObjectiveText->text, expected);

  // The next visit brings the same board back.
  const std::string stored = prefs().get_string("missionsstored");
  // The flag and the stored string are both in place now, so this visit takes the reading path
  // rather than the drawing one. menu() is asked for again because m belongs to the hub of the
  // first visit.
  engine_.open_scene(kHub);
  frames(30);
  EXPECT_EQ(game::join_board(menu()->list), stored);
}

class BoardDraws : public HubTest, public ::testing::WithParamInterface<std::uint64_t> {
 protected:
  // The parameter goes to the fixture as its seed, so each value in the suite runs the whole scene
  // with a different draw.
  BoardDraws() : HubTest(GetParam()) {}
};

TEST_P(BoardDraws, NeverHoldZeroFifteenOrARepeat) {
  skip_rewards();
  open_hub();
  std::vector<int> list = menu()->list;
  ASSERT_GE(list.size(), 2u);
  ASSERT_LE(list.size(), 4u);
  for (int v : list) {
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 14);
  }
  // Sorting brings equal entries side by side, which is what adjacent_find needs to see a repeat.
  // The list is a copy, so the menu keeps its own order.
  std::sort(list.begin(), list.end());
  EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
}

INSTANTIATE_TEST_SUITE_P(Seeds, BoardDraws, ::testing::Values(1, 2, 3, 5, 8, 13, 21, 34, 55, 89));

TEST_F(HubTest, AStoredBoardLosesThePiecesThatAreNotNumbers) {
  skip_rewards();
  // With the flag at 1 the hub reads the stored board instead of drawing one; without it the
  // string set below would not be what the test exercises.
  prefs().set_int("do_once_mission", 1);
  prefs().set_string("missionsstored", "4, 7,x");
  engine::log::Capture log;
  open_hub();
  // The string splits at the commas into "4", " 7" and "x". The leading space is accepted, while
  // "x" is dropped with one logged error.
  EXPECT_EQ(menu()->list, (std::vector<int>{4, 7}));
  EXPECT_EQ(log.count(engine::log::Level::error, "Value in string was not an int."), 1u);
  EXPECT_EQ(shown_points(), (std::set<int>{4, 7}));
  EXPECT_EQ(prefs().get_string("missionsstored"), "4, 7,x");  // kept as stored
}

TEST_F(HubTest, AMissingStoredBoardIsTheDefaultOne) {
  skip_rewards();
  // The flag says a board was stored but the string is left unset, which is the one state where
  // the fixed default 3,6,8 is used and written back.
  prefs().set_int("do_once_mission", 1);
  open_hub();
  EXPECT_EQ(menu()->list, (std::vector<int>{3, 6, 8}));
  EXPECT_EQ(prefs().get_string("missionsstored"), "3,6,8");
}

TEST_F(HubTest, AStoredBoardThatNamesNoPointIsDrawnAgain) {
  skip_rewards();
  prefs().set_int("do_once_mission", 1);
  // Both pieces parse as numbers, yet neither is an index on the map. Such a board would show
  // nothing, so it is replaced and the stored string overwritten, unlike one with a single usable
  // entry.
  prefs().set_string("missionsstored", "40,-2");
  engine::log::Capture log;
  open_hub();
  game::MenuMain& m = *menu();
  EXPECT_GE(m.list.size(), 2u);
  EXPECT_EQ(prefs().get_string("missionsstored"), game::join_board(m.list));
  EXPECT_EQ(log.count(engine::log::Level::warning, "names no mission point"), 1u);
}

TEST_F(HubTest, AFirstEntryOffTheMapSkipsTheFirstPlacement) {
  skip_rewards();
  prefs().set_int("do_once_mission", 1);
  // Camera placement goes by the first entry alone. 99 has no point to centre on, but 5 does
  // exist, so the board is kept and 5 is still shown.
  prefs().set_string("missionsstored", "99,5");
  open_hub();
  const engine::Vec3 before = camera()->transform().position();
  ASSERT_TRUE(tap("WorldMapButton"));
  EXPECT_EQ(camera()->transform().position(), before);
  // The flag reads true just as it does after a real placement, so the one-time chance is used up
  // even though the camera did not move.
  EXPECT_TRUE(menu()->first_time_zoom);
  EXPECT_EQ(shown_points(), (std::set<int>{5}));
}

TEST_F(HubTest, ARepeatedEntryIsListedTwice) {
  skip_rewards();
  prefs().set_int("do_once_mission", 1);
  prefs().set_string("missionsstored", "2,2");
  open_hub();
  const std::string title = game::one_line(*game::mission_title(2, 1));
  EXPECT_EQ(menu()->TopLeftObjectiveText->text, " 1. " + title + "\n\n 2. " + title + "\n\n");
}

TEST_F(HubTest, MissionSevenAtRankTwelveReadsAsBriefedAndIsHandedOver) {
  skip_rewards();
  // The arguments are money, rank and experience, so this is a rank 12 profile with nothing else
  // in it.
  store_profile(0, 12, 0);
  // Position 6 of the map holds mission 7.
  prefs().set_int("do_once_mission", 1);
  prefs().set_string("missionsstored", "6");
  open_hub();
  game::MenuMain& m = *menu();
  engine::SceneObject* point = m.all_missionPoints[6];
  ASSERT_EQ(point->get_component<game::whichMission>()->which_mission, 7);
  ASSERT_TRUE(tap("WorldMapButton"));
  look_at_point(*point);
  touch_world(point->transform().position());
  ASSERT_TRUE(m.mission_start);
  EXPECT_EQ(m.ObjectiveText->text,
            "Take down 3 Zombie Dog(s) \n\nTake down 2 Zombie Runner(s) \n\nTake down 1 Zombie Walker(s) \n\nRewards:");
  // These are the values the mission board tests pin for mission 7 at rank 12: 528 is 44 for each
  // rank and 240 is 20 for each rank.
  EXPECT_EQ(m.EXP_Reward, 528);
  EXPECT_EQ(m.Cash_Reward, 240);
  EXPECT_EQ(m.EXPRewardText->text, " EXP \n +528");
  EXPECT_EQ(m.MoneyRewardText->text, "+240");
  EXPECT_EQ(m.MissiontitleText->text, "- Rank A \n Mission 12HJ -");
  EXPECT_EQ(m.MissionImage->texture, point->get_component<game::whichMission>()->icon_img);
  // The panel title keeps its line break and is framed by dashes, while the title handed over is
  // the one-line form.
  EXPECT_EQ(m.select_missio_title, "Rank A - Mission 12HJ");

  // The hand-over is written only once the cover is down, just before the scene changes.
  prefs().set_int("transfer_mission_value", -1);
  frames(40);  // the start control fades in with the panel
  ASSERT_TRUE(tap("StartMission"));
  // The -1 set before the tap is a marker: if the tap itself wrote the mission, 7 would already
  // stand here.
  EXPECT_EQ(prefs().get_int("transfer_mission_value"), -1);
  // Waiting for the value first and then checking the scene proves the order: the mission is
  // stored while the hub is still open, so the next scene can find it.
  ASSERT_TRUE(run_until([&] { return prefs().get_int("transfer_mission_value") == 7; }));
  EXPECT_EQ(scene_index(), kHub);
  EXPECT_EQ(prefs().get_string("transfer_mission_value_title"), "Rank A - Mission 12HJ");
  ASSERT_TRUE(run_until([&] { return scene_index() == 2; }));
}

}  // namespace
}  // namespace hub_testing
