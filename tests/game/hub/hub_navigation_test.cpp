// The hub scene's set-up pass, pages, map camera, mission selection and exits.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/ads/adverts_code.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/hub_fixture.h"
#include "kit/interaction_panel.h"

namespace hub_testing {
namespace {

using engine::Vec3;

TEST_F(HubTest, TheSetUpPassRunsOncePerVisit) {
  open_hub();
  // The extra frames give a set-up pass that repeats itself the time to show up in the count.
  frames(60);
  game::MenuMain& m = *menu();
  EXPECT_EQ(m.setup_passes(), 1);
  EXPECT_EQ(sli()->is_weaponManager_loaded, 2);
  EXPECT_EQ(m.title->text, "STORE");
  EXPECT_EQ(m.moneyui->text, "$0");
  EXPECT_EQ(m.moneyui2->text, "$0");
  EXPECT_EQ(m.storebutton->colors.normal, engine::Color::from_bytes(255, 255, 255));
  EXPECT_EQ(m.inventbutton->colors.selected, engine::Color::from_bytes(0, 255, 255));
  // The second number is the experience needed at rank 1. It grows with the rank, as the rank
  // tests read 460 at rank 2.
  EXPECT_EQ(m.EXPText->text, "0/230");
  EXPECT_EQ(m.RankingText->text, "TRAINEE I");
  EXPECT_EQ(m.RankIcon->texture, m.rank_icons[1]);
  // With 74 badges indexed by rank, the last usable index is 73. A higher rank takes the last
  // badge instead.
  EXPECT_EQ(m.rank_icons.size(), 74u);

  // A second visit is a fresh hub with its own pass.
  engine_.open_scene(kHub);
  frames(30);
  // The count is kept by each menu, so a new visit reads 1 again and not 2.
  EXPECT_EQ(menu()->setup_passes(), 1);
}

TEST_F(HubTest, TabsSwitchPagesAndColours) {
  skip_rewards();
  open_hub();
  game::MenuMain& m = *menu();
  ASSERT_TRUE(tap("InventoryTab"));
  EXPECT_FALSE(m.storeobj->active_self());
  EXPECT_TRUE(m.inventoryobh->active_self());
  EXPECT_EQ(m.title->text, "");
  // The two tabs trade colours: the open page's tab is white and the other one cyan, the reverse
  // of what the hub starts with.
  EXPECT_EQ(m.storebutton->colors.normal, engine::Color::from_bytes(0, 255, 255));
  EXPECT_EQ(m.inventbutton->colors.normal, engine::Color::from_bytes(255, 255, 255));
  // Only the normal and selected entries change.
  EXPECT_EQ(m.storebutton->colors.pressed, engine::Color::from_bytes(170, 170, 170));
  ASSERT_TRUE(tap("StoreTab"));
  EXPECT_TRUE(m.storeobj->active_self());
  EXPECT_EQ(m.title->text, "STORE");
}

TEST_F(HubTest, ZoomStopsLeaveTheBandAndTheFocusDoesNot) {
  skip_rewards();
  open_hub();
  game::MenuMain& m = *menu();
  // Opening the hub starts a zoom outwards, so the test waits for the still state before it reads
  // a size.
  ASSERT_TRUE(run_until([&] { return m.zoom_in == game::kZoomStill; }));
  EXPECT_GE(camera()->orthographic_size, 80);

  ASSERT_TRUE(tap("WorldMapButton"));
  ASSERT_TRUE(run_until([&] { return m.zoom_in == game::kZoomStill; }));
  const float in = camera()->orthographic_size;
  // The zoom heads for 10 but is stopped once it has crossed 25, so the size rests slightly past
  // the limit by whatever the last step covered. That is why a range is checked and not an exact
  // value.
  EXPECT_LE(in, 25);
  EXPECT_GT(in, 23.5f);  // a little below 25, far from the target of 10
  // Thirty idle frames with no change show that the zoom has really stopped and is not just moving
  // slowly.
  frames(30);
  EXPECT_FLOAT_EQ(camera()->orthographic_size, in);

  ASSERT_TRUE(tap("ReturnToStore"));
  ASSERT_TRUE(run_until([&] { return m.zoom_in == game::kZoomStill; }));
  const float out = camera()->orthographic_size;
  // The same overshoot happens on the way out: the stop comes at or just above 80.
  EXPECT_GE(out, 80);
  EXPECT_LT(out, 82);

  // Selecting a point focuses at 22, through the stop band and with no stop.
  ASSERT_TRUE(tap("WorldMapButton"));
  // The wait lets the zoom of the map opening come to rest before the touch, so the focus starts
  // from a settled camera.
  frames(60);
  engine::SceneObject* point = m.all_missionPoints[static_cast<std::size_t>(m.list.front())];
  touch_world(point->transform().position());
  ASSERT_TRUE(m.mission_start);
  // The focus eases towards its target, so it needs many frames to come close and is compared with
  // a tolerance.
  frames(150);
  EXPECT_NEAR(camera()->orthographic_size, 22, 0.05f);
}

TEST_F(HubTest, TheFirstMapOpeningCentresOnTheBoardOnce) {
  skip_rewards();
  open_hub();
  game::MenuMain& m = *menu();
  // The first entry of the list, not the lowest index, decides where the camera goes.
  const auto* first = m.all_missionPoints[static_cast<std::size_t>(m.list.front())]->get_component<game::whichMission>();
  auto* adverts = m.StoreMenu->get_component<game::advertsCode>();
  EXPECT_FALSE(adverts->enabled());
  ASSERT_TRUE(tap("WorldMapButton"));
  EXPECT_TRUE(adverts->enabled());  // opening the map wakes the interstitial trigger
  const Vec3 placed = camera()->transform().position();
  // The camera stands 19 units lower in x than the point's own target, while y and z are taken
  // over unchanged.
  EXPECT_EQ(placed, Vec3(first->camx - 19, first->camy, first->camz));
  EXPECT_TRUE(m.first_time_zoom);

  ASSERT_TRUE(tap("ReturnToInventory"));
  // The camera is moved by hand to a place no point asks for, so a second centring could not go
  // unnoticed.
  camera()->transform().set_position({960, 2870, 1500});
  ASSERT_TRUE(tap("WorldMapButton"));
  EXPECT_EQ(camera()->transform().position(), Vec3(960, 2870, 1500));
}

TEST_F(HubTest, SelectingHidesTheOtherPointsAndClosingShowsTheBoard) {
  skip_rewards();
  prefs().set_int("do_once_mission", 1);
  // A fixed board is stored so that the shown points can be compared with known indices whatever
  // the seed draws.
  prefs().set_string("missionsstored", "3,6,8");
  open_hub();
  game::MenuMain& m = *menu();
  EXPECT_EQ(shown_points(), (std::set<int>{3, 6, 8}));
  ASSERT_TRUE(tap("WorldMapButton"));
  frames(60);
  engine::SceneObject* six = m.all_missionPoints[6];
  look_at_point(*six);
  touch_world(six->transform().position());
  ASSERT_TRUE(m.mission_start);
  EXPECT_EQ(m.missionPointTemp, six);
  // The rest of the board is hidden while a mission is open, and closing has to bring back exactly
  // 3, 6 and 8, not every point of the map.
  EXPECT_EQ(shown_points(), (std::set<int>{6}));
  EXPECT_EQ(m.select_mission, six->get_component<game::whichMission>()->which_mission);
  // The camera handler is switched off for as long as the mission is selected, so its dragging
  // does not compete with the focus on the point.
  EXPECT_FALSE(m.cameraHandler->enabled());
  frames(60);
  EXPECT_GT(m.MissionPanel->get_component<engine::ui::CanvasGroup>()->alpha, 0.95f);

  // While one is selected, touches select nothing else.
  touch_world(m.all_missionPoints[3]->transform().position());
  EXPECT_EQ(m.missionPointTemp, six);

  ASSERT_TRUE(tap("CloseMission"));
  EXPECT_FALSE(m.mission_start);
  EXPECT_EQ(shown_points(), (std::set<int>{3, 6, 8}));
  // The points are back right after the tap, but the camera handler is given one more frame to be
  // switched on again.
  frames(1);
  EXPECT_TRUE(m.cameraHandler->enabled());
}

TEST_F(HubTest, OnlyATouchOnAShownPointSelects) {
  skip_rewards();
  prefs().set_int("do_once_mission", 1);
  // With 3 as the single entry, point 9 exists on the map but is hidden, which makes it a fair
  // target for a touch that must do nothing.
  prefs().set_string("missionsstored", "3");
  open_hub();
  game::MenuMain& m = *menu();
  ASSERT_TRUE(tap("WorldMapButton"));
  frames(60);
  // A hidden point (off the board) and bare land select nothing.
  look_at_point(*m.all_missionPoints[9]);
  touch_world(m.all_missionPoints[9]->transform().position());
  EXPECT_FALSE(m.mission_start);
  // The offset of 30 units in z moves the touch away from the point onto land.
  touch_world(m.all_missionPoints[9]->transform().position() + Vec3{0, 0, 30});
  EXPECT_FALSE(m.mission_start);
  // A shown point under a touch selects it.
  look_at_point(*m.all_missionPoints[3]);
  touch_world(m.all_missionPoints[3]->transform().position());
  EXPECT_TRUE(m.mission_start);
  EXPECT_EQ(m.missionPointTemp, m.all_missionPoints[3]);
}

// The store and inventory pages hide the map, and the map's own panels take the touches that
// land on them: neither selects a mission point behind.
TEST_F(HubTest, OnlyTheMapShownSelectsAndNeverThroughAPanel) {
  skip_rewards();
  prefs().set_int("do_once_mission", 1);
  prefs().set_string("missionsstored", "3");
  open_hub();
  game::MenuMain& m = *menu();
  engine::SceneObject& three = *m.all_missionPoints[3];
  // The same touch is tried on both pages because each has to block it separately.
  for (const char* page : {"StoreTab", "InventoryTab"}) {
    ASSERT_TRUE(tap(page));
    look_at_point(three);
    touch_world(three.transform().position());
    EXPECT_FALSE(m.mission_start) << "a tap on the page behind " << page << " chose a mission";
    // A panel that began to fade in would betray a selection even if the flag were missed.
    EXPECT_TRUE(m.MissionPanel->get_component<engine::ui::CanvasGroup>()->alpha < 0.01f);
  }

  ASSERT_TRUE(tap("WorldMapButton"));
  frames(60);
  // Slide the map until the point lies under the mission list, as a drag would.
  engine::Camera& cam = *camera();
  const auto* list = engine_.find("MissionList")->get_component<engine::ui::RectTransform>();
  const engine::Vec2 target = list->screen_center();
  const engine::Vec3 at = cam.world_to_screen_point(three.transform().position());
  // The orthographic size is half the visible height in world units, so the full height covers
  // twice that. A screen 720 pixels high at size 24 gives 720 / 48 = 15 pixels for each unit.
  const float px_per_unit = static_cast<float>(engine_.screen().height()) / (2 * cam.orthographic_size);
  // A point moves on screen against the camera, hence the subtraction. At 15 pixels a unit, a
  // target 150 pixels to the left gives -10, so the camera goes 10 units to its right and the
  // point lands on the target.
  cam.transform().set_position(cam.transform().position() - cam.transform().right() * ((target.x - at.x) / px_per_unit) -
                               cam.transform().up() * ((target.y - at.y) / px_per_unit));
  const engine::Vec3 now = cam.world_to_screen_point(three.transform().position());
  // This confirms the set-up: if the point were not under the list, the touch below would prove
  // nothing about the panel.
  ASSERT_TRUE(list->contains_screen_point({now.x, now.y}));
  touch_world(three.transform().position());
  EXPECT_FALSE(m.mission_start) << "a touch on the mission list went through to the map";
  // The same point in the open selects.
  look_at_point(three);
  touch_world(three.transform().position());
  EXPECT_TRUE(m.mission_start);
}

TEST_F(HubTest, APointPlacedAboveTheDragBoxCanStillBeTouched) {
  skip_rewards();
  prefs().set_int("do_once_mission", 1);
  prefs().set_string("missionsstored", "14");  // mission 15, whose camera target is above the box
  open_hub();
  game::MenuMain& m = *menu();
  ASSERT_TRUE(tap("WorldMapButton"));
  // The test is only meaningful while the camera starts above the upper drag limit, so that is
  // asserted before anything else.
  ASSERT_GT(camera()->transform().position().y, game::CameraHandler::kPanMax.y);
  // These frames let the camera handler act on a position outside its box before the touch; the
  // point must still be reachable afterwards.
  frames(60);
  touch_world(m.all_missionPoints[14]->transform().position());
  EXPECT_TRUE(m.mission_start);
}

TEST_F(HubTest, LeavingWaitsForTheCoverThenLoadsTheScene) {
  struct Case {
    const char* control;
    int scene;
  };
  // Each round opens the hub afresh because the round before has left it for another scene.
  for (const Case c : {Case{"TitleScreenButton", 1}, Case{"TutorialButton", 4}}) {
    skip_rewards();
    open_hub();
    ASSERT_TRUE(tap(c.control)) << c.control;
    EXPECT_EQ(scene_index(), kHub);  // the cover plays first
    // The scene changes some frames after the tap, so the test polls for it instead of counting
    // frames.
    ASSERT_TRUE(run_until([&] { return scene_index() == c.scene; })) << c.control;
  }
}

}  // namespace
}  // namespace hub_testing

namespace hub_testing {
namespace {

TEST_F(HubTest, EveryControlIsOnScreenWhateverItsShape) {
  skip_rewards();
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 480}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
    // The resolution is set before the hub opens, so the scene is laid out for that shape from its
    // first frame.
    engine_.screen().set_resolution(w, h, false);
    open_hub();
    frames(2);
    int checked = 0;
    for (const char* page : {"StoreTab", "InventoryTab"}) {
      ASSERT_TRUE(tap(page)) << w << "x" << h;
      for (auto* b : engine_.find_components<engine::ui::Button>()) {
        const auto* rt = b->object().get_component<engine::ui::RectTransform>();
        const engine::ui::Rect r = rt->screen_rect();
        // Half a pixel is allowed on each side, since scaled layouts give fractional edges that
        // may lie a hair outside.
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f && r.y + r.height <= h + 0.5f)
            << b->object().name << " at " << w << "x" << h;
        ++checked;
      }
    }
    // Without this count an empty search would pass the loop unnoticed. It starts again at zero
    // for each resolution and adds up both pages.
    EXPECT_GT(checked, 20);
  }
}

}  // namespace
}  // namespace hub_testing

namespace hub_testing {
namespace {

// The walk starts at the object itself, so an object counts as inside itself. A null object gives
// false.
bool inside(const engine::SceneObject* obj, const engine::SceneObject* ancestor) {
  for (; obj; obj = obj->parent())
    if (obj == ancestor) return true;
  return false;
}

// A label that only partly lies under a button is cut by it; one wholly beneath it is meant to be
// hidden while the button shows (an empty slot's caption under its sell button).
bool cut_by(const engine::ui::Rect& a, const engine::ui::Rect& b) {
  // The comparisons are strict, so rectangles that only share an edge do not overlap.
  const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  // Here equal edges do count, so a label exactly as large as the button is beneath it. At equal
  // heights, a label from 0 to 10 and a button from 5 to 20 overlap without this and count as cut;
  // a label from 6 to 10 does not.
  const bool beneath = a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
  return overlap && !beneath;
}

TEST_F(HubTest, NoLabelRunsIntoAButton) {
  skip_rewards();
  open_hub();
  game::MenuMain& m = *menu();
  for (engine::SceneObject* dialog :
       {m.buyitempanel, m.sellitempanel, m.PopUp, m.DailyLogin, m.MissionPanel, m.inventoryobh, m.storeobj}) {
    // Dialogs stay active once opened, which does no harm because labels are compared just with
    // buttons of the same dialog.
    dialog->set_active(true);
    // One frame lets the layout of the newly active dialog settle before its rectangles are read.
    frames(1);
    const auto buttons = dialog->get_components_in_children<engine::ui::Button>(true);
    // A dialog without buttons would pass the inner loop without comparing anything.
    ASSERT_FALSE(buttons.empty()) << dialog->name;
    for (const auto* t : dialog->get_components_in_children<engine::ui::Text>(true)) {
      const engine::ui::Rect tr = t->object().get_component<engine::ui::RectTransform>()->screen_rect();
      for (const auto* b : buttons) {
        if (inside(&t->object(), &b->object())) continue;  // the button's own caption
        EXPECT_FALSE(cut_by(tr, b->object().get_component<engine::ui::RectTransform>()->screen_rect()))
            << dialog->name << ": " << t->object().name << " runs into " << b->object().name;
      }
    }
  }
}

}  // namespace
}  // namespace hub_testing
