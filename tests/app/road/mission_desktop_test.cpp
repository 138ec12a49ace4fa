// The mission as a person plays it on a desktop beside the phone's controls, and the phone's
// touch layout: keys and the captured mouse do what their controls do, two thumbs at once, the
// floating stick, the pause menu, the player's settings through their page and after a restart,
// the layout editor's place found in the mission, and the minimap losing a dead zombie. All on
// the real mission scene, through its controls.
#include <gtest/gtest.h>

#include "app/aim_assist.h"
#include "support/mission_play.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/ui/rect_transform.h"
#include "game/presentation/mini_map.h"
#include "game/presentation/mini_map_entity.h"
#include "game/presentation/recoil.h"
#include "game/scenes/pause_menu.h"
#include "game/settings/settings.h"
#include "kit/first_person_controller.h"
#include "kit/lean_controller.h"

namespace road {
namespace {

class MissionDesktop : public MissionPlay {
 protected:
  engine::Input& input() { return engine_.system<engine::Input>(); }
  kit::FirstPersonController& body() { return *engine_.find_component<kit::FirstPersonController>(); }
  float time_scale() { return engine_.time().scale(); }
  engine::Vec2 screen_middle(std::string_view name) {
    return engine_.find(name)->get_component<engine::ui::RectTransform>()->screen_center();
  }
  // A mouse on the window, captured once the mission plays.
  void with_mouse() {
    input().feed_pointer_move({640, 360});
    ASSERT_TRUE(run_until([&] { return input().pointer_captured(); }, 3)) << "the mouse is not held while playing";
  }
  void hold(engine::Key k, double s) {
    input().feed_key(k, true);
    seconds(s);
    input().feed_key(k, false);
    frames(1);
  }
};

TEST_F(MissionDesktop, KeysAndTheMouseDoWhatTheirControlsDo) {
  enter({.weapon1 = "AR15", .weapon2 = "Glock", .rounds1 = 30, .rounds2 = 17, .items = {"Grenade"},
         .ammo = {{"5.56mm Rounds", 60}}});
  with_mouse();
  // Weapons: 1 and 2 the slots, 3 the knife, the wheel as the weapon button.
  key("1");
  EXPECT_EQ(in_hand_name(), "AR15");
  key("2");
  EXPECT_EQ(in_hand_name(), "Glock");
  key("3");
  EXPECT_EQ(in_hand_name(), "Knife");
  input().feed_scroll(1);
  frames(2);
  EXPECT_EQ(in_hand_name(), "AR15") << "the wheel presses WEAPON: slot 1 first";
  // The right button aims, the left fires (held: automatic), R reloads.
  key("mouse1");
  EXPECT_TRUE(in_hand()->is_aiming);
  key("mouse1");
  EXPECT_FALSE(in_hand()->is_aiming);
  hold(engine::Key::mouse0, 0.5);
  const int left = in_hand()->currentAmmo;
  EXPECT_LE(left, 27) << "holding the left button fires the rifle as a held FIRE does";
  key("r");
  EXPECT_TRUE(in_hand()->is_reloading());
  // Space jumps, C crouches, Q and E lean.
  key("space");
  EXPECT_TRUE(run_until([&] { return !body().is_grounded; }, 0.5));
  seconds(1.5);
  key("c");
  EXPECT_TRUE(body().is_crouching);
  key("c");
  EXPECT_FALSE(body().is_crouching);
  auto* lean = engine_.find_component<kit::LeanController>();
  key("q");
  EXPECT_EQ(lean->lean_state, kit::LeanController::kLeft);
  key("e");
  EXPECT_EQ(lean->lean_state, kit::LeanController::kRight);
  key("e");
  EXPECT_EQ(lean->lean_state, kit::LeanController::kNone);
  // G takes the grenade in hand, as GRENADE does.
  key("g");
  EXPECT_EQ(in_hand_name(), "Grenade");
  key("3");
  // Tab opens and closes the bag, Escape pauses and resumes.
  key("tab");
  EXPECT_EQ(time_scale(), 0);
  EXPECT_FALSE(input().pointer_captured()) << "the bag wants the pointer";
  key("tab");
  EXPECT_EQ(time_scale(), 1);
  key("escape");
  EXPECT_TRUE(engine_.find_component<game::PauseMenu>()->is_open());
  EXPECT_EQ(time_scale(), 0);
  key("escape");
  EXPECT_EQ(time_scale(), 1);
  // F takes what lies in reach, as USE does.
  game::Item* bottle = nullptr;
  engine_.for_each_object([&](engine::SceneObject& o) {
    if (auto* i = o.get_component<game::Item>(); i && !bottle && i->title == "Water Bottle" && o.active_in_hierarchy()) bottle = i;
  });
  ASSERT_NE(bottle, nullptr);
  look_at_the_street_with(bottle->object());
  ASSERT_TRUE(engine_.find("UseButton") && engine_.find("UseButton")->active_in_hierarchy()) << "nothing in reach";
  key("f");
  EXPECT_EQ(carried("Water Bottle"), 1);
}

TEST_F(MissionDesktop, TwoThumbsWalkAndTurnInTheSameFrames) {
  enter({});
  const engine::Vec3 from = engine_.find_with_tag("Player")->transform().position();
  const float yaw = body().yaw;
  // The left thumb on the stick's ring, pushed to its top; the right thumb on the look field.
  const engine::Vec2 ring = screen_middle("JoystickRing");
  input().feed_touch(1, engine::TouchAction::down, ring + engine::Vec2{0, 80});
  input().feed_touch(2, engine::TouchAction::down, {900, 400});
  frames(1);
  for (int i = 1; i <= 20; ++i) {
    input().feed_touch(2, engine::TouchAction::move, {900.0f + 10.0f * static_cast<float>(i), 400});
    frames(1);
  }
  input().feed_touch(1, engine::TouchAction::up, ring + engine::Vec2{0, 80});
  input().feed_touch(2, engine::TouchAction::up, {1100, 400});
  frames(2);
  EXPECT_GT(glm::distance(engine_.find_with_tag("Player")->transform().position(), from), 1.0f) << "the left thumb did not walk";
  EXPECT_GT(std::abs(body().yaw - yaw), 10.0f) << "the right thumb did not turn";
}

TEST_F(MissionDesktop, TheStickComesWhereTheThumbLandsInTheLowerLeftQuarter) {
  enter({});
  const engine::Vec2 rest = screen_middle("JoystickRing");
  const engine::Vec2 land{420, 260};
  input().feed_touch(1, engine::TouchAction::down, land);
  frames(1);
  EXPECT_EQ(screen_middle("JoystickRing"), land);
  const engine::Vec3 from = engine_.find_with_tag("Player")->transform().position();
  input().feed_touch(1, engine::TouchAction::move, land + engine::Vec2{0, 300});  // far outside its circle
  seconds(1);
  EXPECT_GT(glm::distance(engine_.find_with_tag("Player")->transform().position(), from), 1.5f);
  input().feed_touch(1, engine::TouchAction::up, land + engine::Vec2{0, 300});
  frames(2);
  EXPECT_EQ(screen_middle("JoystickRing"), rest);
}

TEST_F(MissionDesktop, PauseFreezesTheGameAndLeavingCountsAsTheExitWindow) {
  enter({});
  tap("PauseButton");
  EXPECT_EQ(time_scale(), 0);
  const double clock = engine_.time().now();
  seconds(1);
  EXPECT_EQ(engine_.time().now(), clock) << "the game clock runs under the pause menu";
  tap("ResumeButton");
  EXPECT_EQ(time_scale(), 1);
  tap("PauseButton");
  tap("LeaveButton");
  ASSERT_TRUE(run_until([&] { return mm->Game_Over_flag; }, 3));
  EXPECT_TRUE(engine_.find("GameOverText", true)->active_self()) << "leaving is a lost mission";
  EXPECT_EQ(time_scale(), 1);
}

// The settings page reached from the pause menu changes what each setting names, at once, and a
// new start of the game on the same data folder finds them as they were set.
TEST_F(MissionDesktop, SettingsChangeTheirPartsAndSurviveARestart) {
  enter({});
  tap("PauseButton");
  tap("PauseSettingsButton");
  tap("Setting_invert_look");
  tap("Setting_recoil_kick");
  tap("CloseSettings");
  tap("ResumeButton");
  frames(2);
  EXPECT_TRUE(body().invert_look_y);
  EXPECT_FALSE(engine_.find_component<game::Recoil>()->kickEnabled);

  // Another run of the game on the same folder.
  engine::Engine again(make_config(data_dir_, kSeed));
  content::register_scenes(again.scene_table());
  again.system<engine::Input>();
  again.system<engine::ui::UiSystem>();
  again.system<engine::AudioSystem>();
  ASSERT_TRUE(again.open_scene(content::kMission));
  for (int i = 0; i < 30; ++i) again.run_frame(kDt);
  EXPECT_TRUE(again.find_component<kit::FirstPersonController>()->invert_look_y);
  EXPECT_FALSE(again.find_component<game::Recoil>()->kickEnabled);
}

TEST_F(MissionDesktop, AStoredSettingOutOfRangeFallsBackWithALogLine) {
  prefs().set_string("settings_look_mouse", "40");
  engine::log::Capture log;
  enter({});
  EXPECT_FLOAT_EQ(body().mouse_sensitivity_scale, 1.0f);
  bool warned = false;
  for (const auto& l : log.lines()) warned |= l.level == engine::log::Level::warning && l.text.find("settings_look_mouse") != std::string::npos;
  EXPECT_TRUE(warned);
}

// The touch-layout editor in the hub's settings moves FIRE; the mission then puts it there.
TEST_F(MissionDesktop, TheLayoutEditorsPlaceIsWhereTheMissionPutsTheControl) {
  ASSERT_TRUE(engine_.open_scene(content::kHub));
  play("wait-scene Menu 5\ntap AcceptWelcome 10\nwait 1\ntap SettingsButton 5\ntap TouchLayoutButton 5\nwait 0.5\n", "editor");
  engine::SceneObject* face = nullptr;
  engine_.for_each_object([&](engine::SceneObject& o) {
    if (o.name == "Fire" && o.active_in_hierarchy()) face = &o;
  });
  ASSERT_NE(face, nullptr) << "the editor shows no FIRE";
  const engine::Vec2 at = face->get_component<engine::ui::RectTransform>()->screen_center();
  const engine::Vec2 to = at + engine::Vec2{-420, 240};
  std::ostringstream drag;
  drag << "drag " << at.x << ' ' << at.y << ' ' << to.x << ' ' << to.y << " 0.6\nwait 0.3\ntap LayoutDone 5\n";
  play(drag.str(), "move FIRE");
  const engine::Vec2 placed = face->get_component<engine::ui::RectTransform>()->screen_center();
  EXPECT_GT(glm::distance(placed, at), 200.0f) << "the drag did not move it";

  enter({});
  EXPECT_LT(glm::distance(screen_middle("FireButton"), placed), 2.0f);
}

// A zombie shot dead drops off the minimap.
TEST_F(MissionDesktop, ADeadZombiesMinimapIconGoesOff) {
  engine_.system<app::AimAssist>();
  enter({.weapon1 = "AR15", .rounds1 = 30});
  auto* map = engine_.find_component<game::MiniMap>();
  ASSERT_NE(map, nullptr);
  game::ZombieEnemy& z = zombie(0);
  const engine::Transform& eye = engine::Camera::main(engine_)->transform();
  z.object().get_component<engine::NavMeshAgent>()->warp(eye.position() + eye.forward() * 7.0f);
  const auto* icon = z.object().get_component<game::MiniMapEntity>();
  ASSERT_NE(icon, nullptr);
  auto on_map = [&] {
    for (const auto& s : map->shown())
      if (s.entity == icon) return true;
    return false;
  };
  frames(3);
  EXPECT_TRUE(on_map());
  tap("WeaponButton");
  ASSERT_EQ(in_hand_name(), "AR15");
  // The aim helper turns the view onto it; a thumb holds FIRE until it falls.
  const engine::Vec2 fire = screen_middle("FireButton");
  input().feed_touch(5, engine::TouchAction::down, fire);
  const bool died = run_until([&] { return z.health <= 0; }, 6);
  input().feed_touch(5, engine::TouchAction::up, fire);
  ASSERT_TRUE(died) << "the zombie was not shot dead";
  frames(2);
  EXPECT_FALSE(icon->enabled());
  EXPECT_FALSE(on_map());
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// The crosshair gives way to the sniper rifle's scope while it aims, and goes when the player dies.
TEST_F(MissionDesktop, TheCrosshairGivesWayToAScopeAndToDeath) {
  enter({.weapon1 = "M82A1", .rounds1 = 10});
  tap("WeaponButton");
  ASSERT_EQ(in_hand_name(), "M82A1");
  engine::SceneObject* cross = engine_.find("ReticleStatic", true);
  engine::SceneObject* scope = engine_.find("ScopeOverlay", true);
  ASSERT_TRUE(cross && scope);
  EXPECT_TRUE(cross->active_self());
  EXPECT_FALSE(scope->active_self());
  tap("AimButton");
  frames(2);
  EXPECT_TRUE(scope->active_self());
  EXPECT_FALSE(cross->active_self());
  tap("AimButton");
  frames(2);
  EXPECT_FALSE(scope->active_self());
  EXPECT_TRUE(cross->active_self());
  vitals().apply_damage(500);  // as a zombie's blows would
  frames(3);
  EXPECT_FALSE(cross->active_self());
}

}  // namespace
}  // namespace road
