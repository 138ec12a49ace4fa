// The mission scene driven headless: set-up from the handed-over number and the profile's rank,
// the end of the mission, credit and save, the end panel and the timed stages.
#include <gtest/gtest.h>

#include <set>

#include "content/mission/mission_level.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/adverts_code.h"
#include "game/enemies/zombie_detector.h"
#include "game/loadout/inventory.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_pickup.h"
#include "game/mission/mission_rules.h"
#include "support/mission_world.h"
#include "game/profile/save_load_inventory.h"
#include "engine/physics/physics.h"

namespace {

using mission_testing::MissionWorld;
namespace gm = game::mission;

// Gives the tags in order of creation. An enemy whose object is gone appears as "?", so a
// comparison fails readably instead of following a null handle.
std::vector<std::string> created_tags(const game::missionMenu& mm) {
  std::vector<std::string> tags;
  for (auto& h : mm.created_enemies) tags.push_back(h.get() ? h.get()->tag : "?");
  return tags;
}

TEST_F(MissionWorld, NoHandedOverNumberPlaysMissionZeroAndStoresIt) {
  save_profile(1, 0);
  open();
  EXPECT_EQ(mm->choose_mission, 0);
  EXPECT_EQ(mm->choose_mission_title, "   Rank A - Mission 1AE   ");
  ASSERT_TRUE(engine_.prefs().has_key("transfer_mission_value"));
  // The default of -1 tells a stored 0 from a missing value. The mission number is written back,
  // but the title is not.
  EXPECT_EQ(engine_.prefs().get_int("transfer_mission_value", -1), 0);
  EXPECT_FALSE(engine_.prefs().has_key("transfer_mission_value_title"));
  EXPECT_EQ(created_tags(*mm), (std::vector<std::string>{"zombiewalker"}));
  EXPECT_TRUE(mm->start_game);
}

TEST_F(MissionWorld, StoredNumberOutsideTheMissionsFallsBackToZero) {
  engine::log::Capture logs;
  open_mission(37, 1);
  EXPECT_EQ(mm->choose_mission, 0);
  EXPECT_EQ(mm->num_zombiewalker, 1);
  EXPECT_GE(logs.count(engine::log::Level::warning, "names no mission"), 1u);
}

// Each case reopens the mission, because the sizes are worked out at set-up from the rank in the
// profile. The ranks come in pairs around a step: 4 and 5 for A, 9 and 10 for B, 14 and 15 for C.
TEST_F(MissionWorld, GroupSizesFollowTheProfilesRank) {
  // Mission 0 counts walkers by A, mission 10 dogs by B, mission 7 its walkers by C.
  const struct {
    int mission, rank;
    gm::Kind kind;
    int expected;
  } cases[] = {{0, 4, gm::Kind::walker, 1},  {0, 5, gm::Kind::walker, 2}, {10, 9, gm::Kind::dog, 1},
               {10, 10, gm::Kind::dog, 2},   {7, 14, gm::Kind::walker, 1}, {7, 15, gm::Kind::walker, 2}};
  for (const auto& c : cases) {
    open_mission(c.mission, c.rank);
    EXPECT_EQ(mm->counter(c.kind), c.expected) << "mission " << c.mission << " rank " << c.rank;
    // There must be exactly as many enemies as the counters ask for, with a negative counter taken
    // as none.
    EXPECT_EQ(static_cast<int>(mm->created_enemies.size()),
              [&] { int n = 0; for (int v : mm->counters()) n += std::max(v, 0); return n; }());
  }
}

TEST_F(MissionWorld, MissionSevenAtRankOneCreatesWalkerDogRunner) {
  open_mission(7, 1);
  // Enemies are created kind by kind in the order of the counters, one of each at rank 1. Other
  // tests rely on this order when they pick an enemy by index.
  EXPECT_EQ(created_tags(*mm), (std::vector<std::string>{"zombiewalker", "zombiedog", "zombierunner"}));
  EXPECT_EQ(mm->EXP_Reward, 44);
  EXPECT_EQ(mm->Cash_Reward, 20);
  EXPECT_EQ(mm->MissiontitleText->text, "    Test Mission    ");
  // Mission 10 stands on the stage; every other mission at the street height.
  // Put there at set-up; the body then starts to fall under gravity within the frame.
  EXPECT_NEAR(player->transform().position().y, game::missionMenu::kPlayerHeight, 0.05f);
  open_mission(10, 1);
  EXPECT_NEAR(player->transform().position().y, 3.0f, 0.05f);
}

TEST_F(MissionWorld, EnemiesLandFarAwayAndNeverOnTheLastSpawnPoint) {
  const auto points = content::mission_level::enemy_spawn_points();
  const auto item_points = content::mission_level::item_spawn_points();
  const engine::Vec3 last = points.back();
  for (int m = 0; m < gm::kMissionCount; ++m) {
    // Rank 40 makes the crowds large, with 1 + 40 / 5 = 9 in a group counted by A, so a draw that
    // could reach the last spawn point gets many chances to show it.
    open_mission(m, 40);
    const engine::Vec3 centre = content::mission_level::mission_points()[static_cast<std::size_t>(m)];
    ASSERT_FALSE(mm->created_enemies.empty());
    for (auto& h : mm->created_enemies) {
      const engine::Vec3 p = h.get()->transform().position();
      EXPECT_GT(glm::distance(p, centre), 50.0f) << "mission " << m;
      EXPECT_GT(glm::distance(p, last), 0.01f) << "mission " << m;
      // An enemy has to be back under its navigation agent once it has been placed, or it would
      // stand still at its spawn point.
      EXPECT_TRUE(world->agent_enabled(*h.get()));
    }
    for (engine::SceneObject* item : mm->grab_all_Items)
      EXPECT_GT(glm::distance(item->transform().position(), item_points.back() + engine::Vec3{0, 5, 0}), 0.01f);
  }
}

TEST_F(MissionWorld, ItemsLandOnSpawnPointsAndWeaponsTakeAColour) {
  open_mission(4, 1);
  const auto points = content::mission_level::item_spawn_points();
  ASSERT_FALSE(mm->grab_all_Items.empty());
  std::set<std::string> colours;
  for (engine::SceneObject* item : mm->grab_all_Items) {
    const engine::Vec3 p = item->transform().position();
    bool on_a_point = false;
    // The loop stops one short of the end, so an item on the last spawn point counts as misplaced.
    // Height is left out because the items start above their points and fall.
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
      on_a_point = on_a_point || (std::abs(p.x - points[k].x) < 0.5f && std::abs(p.z - points[k].z) < 0.5f);
    EXPECT_TRUE(on_a_point) << item->name;
    if (auto* w = item->get_component<game::WeaponPickup>()) {
      const engine::Color c = w->chosen_color;
      // The colour is stored as text, which gives the set a key it can order and compare.
      colours.insert(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
    }
  }
  EXPECT_GE(colours.size(), 2u);  // five pickups, sixteen colours
  // Dropped from 5 m, they come down onto the street.
  frames(90);
  for (engine::SceneObject* item : mm->grab_all_Items)
    EXPECT_LT(item->transform().position().y, content::mission_level::kGroundY + 1.5f) << item->name;
}

TEST_F(MissionWorld, PlacementWithNoFarPointTakesTheFarthestAndSaysSo) {
  // A level that breaks its promise: every spawn point near the mission point.
  engine::log::Capture logs;
  // The usual level is built first, and then its enemy spawn points are moved to x between -80 and
  // -74 with equal y and z. It is registered under a build index of its own, so the normal mission
  // scene stays as it was.
  engine_.scene_table().add(50, "Mission", [](engine::Scene& s) {
    content::build_mission(s);
    for (auto& root : s.roots())
      if (auto* spawns = root->find_descendant("AllEnemySpawnPoints"))
        for (std::size_t i = 0; i < spawns->child_count(); ++i)
          spawns->child(i)->transform().set_position({-80.0f + static_cast<float>(i % 7), -2.2f, -80});
  });
  // The profile and the mission number are set by hand because this scene is opened by its own
  // index. The menu is looked up again afterwards, since it belongs to the new scene.
  save_profile(1, 0);
  engine_.prefs().set_int("transfer_mission_value", 0);
  engine_.open_scene(50);
  frames(1);
  mm = engine_.find_component<game::missionMenu>();
  ASSERT_EQ(mm->created_enemies.size(), 1u);
  // The moved points differ only in x, and -74, reached where i % 7 is 6, is the farthest of them
  // from the point of mission 0.
  EXPECT_NEAR(mm->created_enemies[0].get()->transform().position().x, -74.0f, 1e-4f);
  EXPECT_EQ(logs.count(engine::log::Level::warning, "farthest"), 1u);
}

TEST_F(MissionWorld, TheLastKillWinsEvenWhenHealthReachesZeroInTheSameFrame) {
  open_mission(0, 1);
  zombie(0).ApplyHit(1000);
  // The kill and the death both fall before the same frame, so the result shows which one the
  // mission looks at first. A win has to take precedence over a loss.
  vitals->health = 0;
  frames(1);
  EXPECT_FALSE(mm->start_game);
  EXPECT_TRUE(mm->MissionCompleteText->active_self());
  EXPECT_FALSE(mm->GameOverText->active_self());
}

TEST_F(MissionWorld, WinningRaisesTheRankOnceAndDropsTheSurplus) {
  // Rank 3 needs 230 * 3 = 690. The 600 carried in and the reward of (37 + 0) * 3 = 111 make 711,
  // so the player rises to rank 4 and the surplus of 21 is lost.
  open_mission(0, 3, 600);
  ASSERT_EQ(mm->EXP_Reward, 111);
  kill_all();
  frames(1);
  ASSERT_FALSE(mm->start_game);
  // The statistics show the moment before promotion, with the old rank and the full 711. The rank
  // and experience texts below show the state after it, with a new threshold of 230 * 4 = 920.
  EXPECT_EQ(mm->GameOverStatsText->text,
            "  Health: 100\n\n  Hydratation: 100\n\n  Satiety: 100\n\n  Rank: TRAINEE III\n\n  EXP: 711\n\n  ");
  EXPECT_EQ(mm->RankingText->text, "ROOKIE");
  EXPECT_EQ(mm->EXPText->text, "0/920");
  EXPECT_EQ(mm->EXPRewardText->text, " EXP\n+111");
  EXPECT_EQ(mm->MoneyRewardText->text, "+39");
  EXPECT_TRUE(mm->ranksunburst->active_self());
  EXPECT_TRUE(mm->is_spin);
  EXPECT_EQ(vitals->rank, 4);
  EXPECT_EQ(vitals->expn, 0);
  // A win sets this preference to 0, whereas the lost mission further down must leave it at 1.
  EXPECT_EQ(engine_.prefs().get_int("do_once_mission", -1), 0);
  const std::string saved = file(game::kPlayerFileName);
  EXPECT_NE(saved.find("\"money\":39,\"rank\":4,\"expn\":0"), std::string::npos) << saved;
  // The icons are indexed by the rank itself, with no offset.
  EXPECT_EQ(mm->RankIcon->texture, mm->rank_icons[4]);
}

TEST_F(MissionWorld, AWinBelowTheThresholdFillsTheBar) {
  open_mission(0, 1, 0);
  kill_all();
  frames(1);
  EXPECT_EQ(mm->EXPText->text, "37/230");
  // The width is the share of the threshold reached: 37 / 230 of a bar 96 wide is about 15.44.
  EXPECT_NEAR(mm->expbarFront->size().x, 15.44f, 0.01f);
  EXPECT_FALSE(mm->ranksunburst->active_self());
}

TEST_F(MissionWorld, ALostMissionKeepsTheBoardAndStillSavesWhatIsCarried) {
  // Set to 1 beforehand so that a loss which wrongly cleared it would be noticed.
  engine_.prefs().set_int("do_once_mission", 1);
  open_mission(1, 2, 100);
  auto* inventory = engine_.find_component<game::Inventory>();
  auto* save = engine_.find_component<game::SaveLoadInventory>();
  ASSERT_NE(inventory, nullptr);
  ASSERT_FALSE(save->all_items.empty());
  game::Item& found = *save->all_items.front();
  // A copy is handed to the inventory, so the entry in the save component's item list stays where
  // it is.
  engine::SceneObject& copy = engine_.instantiate(found.object());
  inventory->GiveItem(*copy.get_component<game::Item>());
  vitals->health = 0;
  frames(1);
  EXPECT_FALSE(mm->start_game);
  EXPECT_TRUE(mm->GameOverText->active_self());
  EXPECT_EQ(engine_.prefs().get_int("do_once_mission", -1), 1);
  EXPECT_EQ(mm->EXPRewardText->text, " EXP\n+0");
  EXPECT_EQ(mm->HealthText->text, "Health: 0");
  // At zero health the bar's width is -10, not 0. The objectives test below finds 150 for a player
  // who has not been hurt.
  EXPECT_EQ(mm->HealthBar->size(), engine::Vec2(-10, 10));
  EXPECT_NE(file(game::kInventoryFileName).find(found.title), std::string::npos);
  // A loss still writes the profile, but with the rank and experience it started with.
  EXPECT_NE(file(game::kPlayerFileName).find("\"rank\":2,\"expn\":100"), std::string::npos);
}

TEST_F(MissionWorld, ARankOfZeroOrLessShowsAnEmptyBar) {
  for (int rank : {0, -3}) {
    open_mission(0, 1, 0);
    // The rank is changed only after opening, so the mission is set up normally and just the end
    // panel meets the odd value.
    vitals->rank = rank;
    vitals->expn = 50;
    vitals->health = 0;
    frames(1);
    ASSERT_FALSE(mm->start_game);
    // The threshold is 230 * rank, which is 0 or -690 here. The bar must come out empty, neither
    // divided by zero nor given a negative width, while the text shows the threshold as computed.
    EXPECT_EQ(mm->expbarFront->size().x, 0.0f) << rank;
    EXPECT_EQ(mm->EXPText->text, "50/" + std::to_string(230 * rank));
  }
}

TEST_F(MissionWorld, LeavingThroughTheExitWindowLosesOnce) {
  open_mission(0, 1);
  mm->open_exitMenu();
  EXPECT_TRUE(mm->show_ExitMissionWindowMenu);
  mm->yes_exitMenu();
  EXPECT_FALSE(mm->start_game);
  EXPECT_FALSE(mm->show_ExitMissionWindowMenu);
  EXPECT_TRUE(mm->GameOverText->active_self());
  mm->yes_exitMenu();  // a second press after the end changes nothing
  // Once the mission is lost, clearing the level must not turn the loss into a win.
  kill_all();
  frames(2);
  EXPECT_TRUE(mm->GameOverText->active_self());
}

TEST_F(MissionWorld, EndPanelOneSecondAfterTheEndAndTheAdvertAskedAtOnce) {
  open_mission(0, 1);
  auto* ads = mm->object().get_component<game::advertsCode>();
  ASSERT_NE(ads, nullptr);
  kill_all();
  frames(1);
  // The advert is asked for in the frame that ends the mission, well before the panel appears, so
  // the request does not wait for the panel's delay.
  EXPECT_TRUE(ads->gameover_request_show_ads);
  const double t = run_until([&] { return mm->Game_Over_flag; }, 3);
  // The tolerance of two frames covers the frame in which the end is noticed and the one in which
  // the timer is seen to have run out.
  EXPECT_NEAR(t, 1.0, 2 * kDt);
  // Only a rise in opacity is asked for, so the test holds whatever the exact speed of the fade.
  const float before = mm->GameOverMenu->get_component<engine::ui::CanvasGroup>()->alpha;
  frames(30);
  EXPECT_GT(mm->GameOverMenu->get_component<engine::ui::CanvasGroup>()->alpha, before);
  // The end panel's button leaves for the hub once the cover is up.
  mm->go_to_store_menu();
  run_until([&] { return engine_.current_scene()->build_index() == kHubIndex; }, 10);
  EXPECT_EQ(engine_.current_scene()->build_index(), kHubIndex);
  // The mission's once-a-frame physics sync does not outlive the mission.
  EXPECT_TRUE(engine_.system<engine::Physics>().sync_before_queries);
}

TEST_F(MissionWorld, VitalsDrainFifteenSecondsAfterTheStartCardPassesEightTenths) {
  open_mission(0, 1);
  EXPECT_FALSE(vitals->useConsumeSystem);
  auto* card = mm->MissionStartMenu->get_component<engine::ui::CanvasGroup>();
  const double to_card = run_until([&] { return card->alpha > 0.8f; }, 10);
  ASSERT_GT(card->alpha, 0.8f);
  EXPECT_GT(to_card, 0.5);  // not before the scene is uncovered
  // This frame lies between the two waits, and kDt is added to the second one below to account for
  // it.
  frames(1);
  const double drain = run_until([&] { return vitals->useConsumeSystem; }, 20);
  // The fifteen seconds run from the card passing 0.8, not from the opening of the scene, so the
  // time spent uncovering the scene does not shorten them.
  EXPECT_NEAR(drain + kDt, 15.0, 2 * kDt);
  // The card went away after 2 s, and stopped taking touches.
  EXPECT_LT(card->alpha, 0.2f);
  EXPECT_FALSE(card->interactable);
}

TEST_F(MissionWorld, ObjectivesCountDownAndTheEndPanelKeepsTheFirstList) {
  open_mission(1, 10);  // 3 walkers, 2 crawlers
  frames(1);
  EXPECT_EQ(mm->ObjectiveText->text, "1. Take down 3 Zombie Walker(s) \n2. Take down 2 Zombie Crawler(s) \n");
  zombie(0).ApplyHit(1000);
  frames(2);
  EXPECT_EQ(mm->num_zombiewalker, 2);
  EXPECT_EQ(mm->ObjectiveText->text, "1. Take down 2 Zombie Walker(s) \n2. Take down 2 Zombie Crawler(s) \n");
  // The running list follows the counters, but the end panel's copy keeps the numbers the mission
  // began with, 1 + 10 / 5 = 3 walkers and 1 + 10 / 10 = 2 crawlers.
  EXPECT_EQ(mm->ObjectiveText2->text, "1. Take down 3 Zombie Walker(s) \n2. Take down 2 Zombie Crawler(s) \n");
  EXPECT_EQ(mm->HealthBar->size(), engine::Vec2(150, 10));
  vitals->hydratation = -1;
  frames(1);
  // Hydratation feeds the stamina readout, which shows 0 for a negative value although the field
  // itself stays at -1.
  EXPECT_EQ(mm->StaminaText->text, "Stamina: 0");
  // The nine characters include exactly one leading space, which marks the text used during play.
  // The end panel's version starts with two.
  EXPECT_EQ(mm->playerStatstxt->text.substr(0, 9), " Health: ");
}

TEST_F(MissionWorld, MarkersFollowTheirEnemies) {
  open_mission(7, 1);
  frames(1);
  auto* detector = engine_.find_component<game::ZombieDetector>();
  ASSERT_NE(detector, nullptr);
  // There is one arrow for each enemy, in the same order, so arrow 1 belongs to enemy 1.
  ASSERT_EQ(detector->zombiedetectorArrowAll.size(), 3u);
  zombie(1).transform().set_position({37, -2.2f, 5});
  frames(1);
  // The marker takes the enemy's world x unchanged as its anchored x, with no scaling between
  // them.
  EXPECT_FLOAT_EQ(detector->zombiedetectorArrowAll[1]->get_component<engine::ui::RectTransform>()->anchored_position.x, 37);
}

// The pictures the HUD shows only now and then are left to be painted when first drawn; then
// each fills its whole size with a picture (a painter of another size would leave it clear).
TEST_F(MissionWorld, TheHudsOccasionalPicturesArePaintedWhenFirstNeeded) {
  save_profile(1, 0);
  open();
  // Capturing starts after the scene is open, so the count at the end covers only what the
  // painting itself logs.
  engine::log::Capture logs;
  engine::SceneObject* scope = engine_.find("ScopeOverlay", true);
  ASSERT_NE(scope, nullptr);
  std::vector<engine::SceneObject*> shown_now_and_then{scope->find_child("View")};
  for (const char* name : {"LowHealthEdges", "DamageTop", "DamageRight", "DamageBottom", "DamageLeft"})
    shown_now_and_then.push_back(engine_.find(name, true));
  for (engine::SceneObject* obj : shown_now_and_then) {
    ASSERT_NE(obj, nullptr);
    SCOPED_TRACE(obj->name);
    auto* raw = obj->get_component<engine::ui::RawImage>();
    ASSERT_TRUE(raw && raw->texture);
    const engine::ui::Texture& t = *raw->texture;
    // This has to come before the pixels are read, because asking for them is what makes the
    // texture paint itself.
    EXPECT_FALSE(t.painted()) << "nothing has drawn it yet";
    int shown = 0;
    // Pixels are four bytes each with alpha last, so starting at 3 and stepping by 4 visits only
    // the alphas. More than a tenth of them must be above zero for the picture to count as drawn.
    for (std::size_t i = 3; i < t.pixels().size(); i += 4) shown += t.pixels()[i] > 0 ? 1 : 0;
    EXPECT_GT(shown, t.width() * t.height() / 10);
  }
  EXPECT_EQ(logs.count(engine::log::Level::warning, "painter"), 0u);
}

}  // namespace
