// The player's settings: stored under their own keys, read back after a restart, bad stored
// values falling back, and each applied to what it names; the settings page on the real title.
#include "game/settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/script_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"
#include "game/presentation/camera_shake.h"
#include "game/presentation/recoil.h"
#include "game/profile/pref_keys.h"
#include "game/settings/settings_applier.h"
#include "game/settings/settings_panel.h"
#include "game/settings/touch_layout.h"
#include "kit/first_person_controller.h"
#include "support/headless_world.h"

namespace {

using game::Setting;

// Two engines given the same folder share their stored preferences, which is how the tests below
// play a restart.
engine::EngineConfig config(const std::string& dir) {
  engine::EngineConfig c;
  c.data_dir = dir;
  c.seed = 7;
  return c;
}

class SettingsTest : public testing_support::EngineTest {
 protected:
  game::Settings& settings() { return game::settings(engine_); }
};

TEST_F(SettingsTest, DefaultsAndChangesSurviveARestart) {
  EXPECT_FLOAT_EQ(settings().value(Setting::look_touch), 1);
  EXPECT_TRUE(settings().on(Setting::aim_assist_touch)) << "aim assist is on for touch";
  EXPECT_FALSE(settings().on(Setting::aim_assist_mouse)) << "and off for the mouse";
  EXPECT_TRUE(settings().on(Setting::camera_roll));
  EXPECT_TRUE(settings().on(Setting::recoil_kick));
  EXPECT_FALSE(settings().on(Setting::minimap_north_up));

  settings().set(Setting::look_mouse, 2.5f);
  settings().set(Setting::look_touch, 99);  // clamped, not refused
  // Inverted look starts switched off, so one toggle leaves it on, as the second engine must read
  // it.
  settings().toggle(Setting::invert_look);
  settings().set(Setting::music_volume, 0.25f);
  game::TouchLayout layout;
  layout.opacity = 0.4f;
  // The centre is held as fractions of the screen: (0.7, 0.3) on 1280 by 720 is the point (896,
  // 216). This keeps a layout independent of the pixel size.
  layout.places["Fire"] = {{0.7f, 0.3f}, 1.4f};
  settings().set_layout("16x9", layout);

  // The first engine is still alive here, so whatever the second one reads must already have been
  // written by the setters. Nothing may wait for shutdown.
  engine::Engine again(config(data_dir_));
  game::Settings& s = game::settings(again);
  EXPECT_FLOAT_EQ(s.value(Setting::look_mouse), 2.5f);
  EXPECT_FLOAT_EQ(s.value(Setting::look_touch), game::setting_info(Setting::look_touch).max);
  EXPECT_TRUE(s.on(Setting::invert_look));
  EXPECT_FLOAT_EQ(again.system<engine::AudioSystem>().group_volume(engine::SoundGroup::music), 0.25f)
      << "the stored volume is applied at start";
  EXPECT_EQ(s.layout("16x9"), layout) << "the layout comes back as it was put";
  EXPECT_TRUE(s.layout("20x9").places.empty()) << "each screen shape has its own";
  for (const game::SettingInfo& info : game::setting_infos())
    for (const game::PrefKey& k : game::kPrefKeys) EXPECT_NE(info.key, k.name) << "no key of the profile's is taken";
}

TEST_F(SettingsTest, BadStoredValuesFallBackWithALogLineAndStayStored) {
  struct Case {
    Setting id;
    std::function<void(engine::Prefs&)> store;
  };
  // The cases cover a number beyond either end of the range, a word in place of a number, a whole
  // number that is neither 0 nor 1 for a switch, and a switch stored with the wrong type.
  const Case cases[] = {
      {Setting::look_touch, [](engine::Prefs& p) { p.set_float("settings_look_touch", 3.01f); }},    // just above
      {Setting::look_mouse, [](engine::Prefs& p) { p.set_float("settings_look_mouse", 0.24f); }},    // just below
      {Setting::effects_volume, [](engine::Prefs& p) { p.set_string("settings_effects_volume", "loud"); }},
      {Setting::invert_look, [](engine::Prefs& p) { p.set_int("settings_invert_look", 2); }},
      {Setting::camera_roll, [](engine::Prefs& p) { p.set_float("settings_camera_roll", 1); }},  // a float is no switch
  };
  // Written straight into the preferences, because Settings::set clamps and would never let an
  // out-of-range number be stored.
  for (const Case& c : cases) c.store(engine_.prefs());
  engine_.prefs().set_float("settings_music_volume", 1.0f);  // the edge itself is fine
  // The capture starts before the second engine exists, so warnings logged while it starts up and
  // reads its settings are caught as well.
  engine::log::Capture log;
  engine::Engine again(config(data_dir_));
  game::Settings& s = game::settings(again);
  for (const Case& c : cases) {
    const game::SettingInfo& info = game::setting_info(c.id);
    EXPECT_FLOAT_EQ(s.value(c.id), info.fallback) << info.key;
    // The warning has to contain the key of the setting, so one general warning cannot pass for
    // all the cases.
    bool logged = false;
    for (const auto& line : log.lines())
      logged |= line.level == engine::log::Level::warning && line.text.find(std::string(info.key)) != std::string::npos;
    EXPECT_TRUE(logged) << info.key;
    EXPECT_TRUE(again.prefs().has_key(info.key)) << "the stored value is not thrown away";
  }
  EXPECT_FLOAT_EQ(s.value(Setting::music_volume), 1.0f);
}

TEST(TouchLayoutTest, ReadsWhatItWritesAndSkipsWhatDoesNotRead) {
  game::TouchLayout l;
  l.opacity = 0.35f;
  l.places["Fire"] = {{0.875f, 0.25f}, 1.2f};
  l.places["Joystick"] = {{0.1f, 0.2f}, 0.6f};
  EXPECT_EQ(game::TouchLayout::parse(l.format()), l);

  int rejected = 0;
  const game::TouchLayout bad = game::TouchLayout::parse(
      "opacity=7;Fire=0.5,0.5,1;Jump=1.5,0.5,1;Aim=0.5,0.5,9;../x=0.1,0.1,1;Reload=0.5,0.5;Use=a,b,c;;Crouch=0.2,0.2,1,4", &rejected);
  // The seven are the opacity, Jump with x beyond 1, Aim with 9 as its last number, the name with
  // a path in it, Reload with two numbers, Use with letters and Crouch with four numbers. The
  // empty piece between the two semicolons is not counted, and Fire is kept.
  EXPECT_EQ(rejected, 7);
  EXPECT_FLOAT_EQ(bad.opacity, game::TouchLayout::kDefaultOpacity);
  ASSERT_EQ(bad.places.size(), 1u);
  EXPECT_EQ(bad.places.begin()->first, "Fire");
}

TEST(TouchLayoutTest, ScreenShapes) {
  // The name is the ratio in lowest terms, longer side first: 800 and 480 share 160, giving 5 and
  // 3, while 2400 and 1080 share 120, giving 20 and 9.
  EXPECT_EQ(game::aspect_name(800, 480), "5x3");
  EXPECT_EQ(game::aspect_name(1280, 720), "16x9");
  EXPECT_EQ(game::aspect_name(2400, 1080), "20x9");
  EXPECT_EQ(game::aspect_name(1080, 2400), "20x9") << "held upright, the same shape";
  // A screen without a size has no ratio to reduce, so it gets the 16x9 name.
  EXPECT_EQ(game::aspect_name(0, 0), "16x9");
}

TEST_F(SettingsTest, EachSettingReachesWhatItNames) {
  auto& player = scene().create_object("Player");
  player.create_child("CameraHolder");
  auto& fpc = player.add_component<kit::FirstPersonController>();
  auto& cam = scene().create_object("Camera");
  auto& roll = cam.add_component<game::cameraShake>();
  auto& recoil = scene().create_object("Kick").add_component<game::Recoil>();
  // Nothing below calls the applier directly. It carries the settings to the components when a
  // frame runs, so each check comes after frames(1).
  scene().create_object("Settings").add_component<game::SettingsApplier>();
  frames(1);
  EXPECT_TRUE(roll.enabled());
  EXPECT_TRUE(recoil.kickEnabled);

  settings().set(Setting::look_touch, 0.5f);
  settings().set(Setting::look_mouse, 2);
  settings().set(Setting::invert_look, 1);
  settings().set(Setting::camera_roll, 0);
  settings().set(Setting::recoil_kick, 0);
  settings().set(Setting::effects_volume, 0.3f);
  frames(1);
  EXPECT_FLOAT_EQ(fpc.touch_sensitivity_scale, 0.5f);
  EXPECT_FLOAT_EQ(fpc.mouse_sensitivity_scale, 2);
  EXPECT_TRUE(fpc.invert_look_y);
  EXPECT_FALSE(roll.enabled());
  EXPECT_FALSE(recoil.kickEnabled);
  // The flag alone is not enough: a real kick of 5 is asked for, and the rotation must stay at
  // identity.
  recoil.AddRecoil(5, 0, 0);
  EXPECT_EQ(recoil.transform().local_rotation(), engine::Quat(1, 0, 0, 0)) << "no kick";
  EXPECT_FLOAT_EQ(engine_.system<engine::AudioSystem>().group_volume(engine::SoundGroup::effects), 0.3f);
}

// The settings page as the title offers it, driven by taps.
class TitleSettingsTest : public ::testing::Test {
 protected:
  // The scene table has to be filled before open_scene can find the title by its index.
  TitleSettingsTest() : dir_(testing_support::fresh_data_dir()), engine_(config(dir_)) {
    engine::log::set_console_level(engine::log::Level::error);
    content::register_scenes(engine_.scene_table());
    engine_.system<engine::Input>();
    engine_.system<engine::ui::UiSystem>();
    engine_.open_scene(1);
  }
  ~TitleSettingsTest() override {
    // With an error code, remove_all reports a failed delete instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void play(const std::string& script) {
    auto& p = engine_.system<engine::ScriptPlayer>();
    ASSERT_TRUE(p.load_text(script, "settings"));
    // Allows up to 1800 frames, which is 60 seconds of game time at 30 frames a second. Checking
    // finished() afterwards tells a script that ran out of time from one that failed.
    for (int i = 0; i < 30 * 60 && !p.finished(); ++i) engine_.run_frame(1.0 / 30);
    ASSERT_TRUE(p.finished());
    ASSERT_FALSE(p.failed());
  }
  // Must stay declared before engine_: members are initialised in this order, and the engine's
  // config is built from this folder.
  std::string dir_;
  engine::Engine engine_;
};

TEST_F(TitleSettingsTest, TheTitlesSettingsPageChangesAndKeepsSettingsAndTheLayout) {
  // Each tap flips a switch from its default, so inverted look goes on and touch aim assist goes
  // off.
  play("tap SettingsButton 15\ntap Setting_invert_look\ntap Setting_aim_assist_touch\nwait 0.2\n");
  EXPECT_TRUE(game::settings(engine_).on(Setting::invert_look));
  EXPECT_FALSE(game::settings(engine_).on(Setting::aim_assist_touch));
  EXPECT_EQ(engine_.prefs().get_int("settings_invert_look", -1), 1);

  // The editor: drag FIRE a quarter of the screen to the left; the layout of this shape keeps it.
  engine::SceneObject* fire = nullptr;
  play("tap TouchLayoutButton\nwait 0.2\n");
  engine_.for_each_object([&](engine::SceneObject& o) {
    // Only a FIRE that is active together with its parents is on show in the editor and can be
    // dragged.
    if (o.name == "Fire" && o.active_in_hierarchy()) fire = &o;
  });
  ASSERT_TRUE(fire);
  const engine::Vec2 from = fire->get_component<engine::ui::RectTransform>()->screen_center();
  play("drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(from.x - 320) + " " +
       std::to_string(from.y + 100) + " 0.5\nwait 0.2\n");
  const game::TouchLayout stored = game::settings(engine_).layout("16x9");
  ASSERT_TRUE(stored.places.count("Fire"));
  // Turns the stored fractions back into pixels of the 1280 by 720 screen. The 20 pixels allowed
  // below leave room for the snap to the grid.
  const engine::Vec2 at = stored.places.at("Fire").centre * engine::Vec2(1280, 720);
  EXPECT_NEAR(at.x, from.x - 320, 20.0f) << "on the grid near where the finger let go";
  EXPECT_NEAR(at.y, from.y + 100, 20.0f);

  // A played scene's controls then find FIRE where it was put.
  engine::SceneObject& probe = engine_.current_scene()->create_object("Probe");
  probe.add_component<engine::ui::RectTransform>();
  auto& applier = probe.add_component<game::TouchLayoutApplier>();
  // The name has to equal the key in the stored layout for the applier to match them. The anchor
  // {1, 0} is the default place that the reset must bring back.
  game::TouchControlInfo info{"Fire", "FIRE", {1, 0}, {-170, 170}, 160};
  auto& rect = engine_.current_scene()->create_object("ProbeFire").add_component<engine::ui::RectTransform>();
  applier.controls.push_back({info, &rect});
  engine_.run_frame(1.0 / 30);
  // One frame is enough for the applier to replace the default anchor with the stored centre.
  EXPECT_EQ(rect.anchor_min, stored.places.at("Fire").centre);

  play("tap ResetLayout\ntap LayoutDone\ntap CloseSettings\nwait 0.5\n");
  EXPECT_TRUE(game::settings(engine_).layout("16x9").places.empty()) << "reset puts the default back";
  // The applier also undoes its work: once the entry is gone from the layout, the frames run
  // during the script return the control to its own anchor.
  EXPECT_EQ(rect.anchor_min, info.anchor);
}

TEST_F(SettingsTest, OnScreenControlsFadeAfterKeyboardPlayAndComeBackOnATouch) {
  auto& canvas = scene().create_object("Controls");
  canvas.add_component<engine::ui::RectTransform>();
  auto& group = canvas.add_component<engine::ui::CanvasGroup>();
  auto& applier = canvas.add_component<game::TouchLayoutApplier>();
  applier.group = &group;
  frames(1);
  auto& in = engine_.system<engine::Input>();
  in.feed_key(engine::Key::w, true);
  // Counts frames at 30 a second and stops three short of the limit. The six that follow end three
  // past it, so the switch is pinned to within a few frames.
  frames(static_cast<int>(applier.hide_after * 30) - 3);
  EXPECT_FALSE(applier.hidden()) << "just before the time";
  frames(6);
  EXPECT_TRUE(applier.hidden()) << "just after it";
  // hidden() changes at once but the alpha fades over time, so it gets 30 more frames before it is
  // checked.
  frames(30);
  EXPECT_LT(group.alpha, 0.05f);
  EXPECT_TRUE(group.blocks_raycasts) << "still there for the touch that brings them back";
  // The W key is still held down here, so the touch has to win over a key that was never released.
  in.feed_touch(1, engine::TouchAction::down, {100, 100});
  frames(30);
  EXPECT_FALSE(applier.hidden());
  // No layout is stored in this test, so the controls come back to the default opacity and not to
  // fully opaque.
  EXPECT_NEAR(group.alpha, game::TouchLayout::kDefaultOpacity, 0.01f);
}

}  // namespace
