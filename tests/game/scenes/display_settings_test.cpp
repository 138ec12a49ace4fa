/*
 * Checks how stored preferences turn into screen size, full screen and master volume when a scene
 * starts, and how the frame rate is limited while it runs. The tests prepare the preferences,
 * screen and volume first and open the scene afterwards, because the component applies stored
 * values at its start. Later changes go through the component's setters, which must update the
 * engine and the preferences together or leave both alone. Starting values are chosen to differ
 * from the expected results, so a setting that was not applied is noticed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/scene_object.h"
#include "game/scenes/master_volume.h"
#include "game/scenes/set_resolution.h"
#include "game/scenes/set_target_frame_rate.h"
#include "support/scene_world.h"

namespace {

using testing_support::SceneWorld;

class DisplaySettings : public SceneWorld {
 protected:
  // Null until start_settings has run; the object belongs to the scene.
  game::SetResolution* settings = nullptr;

  // Call this after the preferences, screen and volume are set up, since opening the scene applies
  // them.
  void start_settings() {
    open_probe([this](engine::Scene& s) { settings = &s.create_object("Settings").add_component<game::SetResolution>(); });
  }
};

TEST_F(DisplaySettings, FirstStartWritesAndAppliesTheDefaults) {
  engine_.screen().set_resolution(640, 400, false);
  game::set_master_volume(engine_, 0.25f);
  start_settings();
  // The fallback of -1 is no default value, so these checks fail if the key was not written.
  EXPECT_EQ(engine_.prefs().get_int("which_resolution", -1), 3);
  EXPECT_EQ(engine_.prefs().get_int("is_muted", -1), 1);
  EXPECT_EQ(engine_.screen().width(), 1280);
  EXPECT_EQ(engine_.screen().height(), 720);
  EXPECT_TRUE(engine_.screen().full_screen());
  EXPECT_FLOAT_EQ(game::master_volume(engine_), 1.0f);
}

// What a stored value applies at scene start. Nothing is written for a key that exists.
struct StoredCase {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::optional<int> resolution;  // a stored int, or a string when `resolution_text` is set
  const char* resolution_text;
  int muted;
  int want_width;  // 0: the screen is left alone
  int want_height;
  float want_volume;  // the volume before start is 0.25
};

// Runs the one test below for each StoredCase, on top of the settings fixture.
class StoredSettings : public DisplaySettings, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSettings, ApplyOnlyWhenKnownAndStayStored) {
  const StoredCase& c = GetParam();
  engine::Prefs& prefs = engine_.prefs();
  if (c.resolution) prefs.set_int("which_resolution", *c.resolution);
  if (c.resolution_text) prefs.set_string("which_resolution", c.resolution_text);
  prefs.set_int("is_muted", c.muted);
  engine_.screen().set_resolution(640, 400, false);
  // The count shows whether a size was requested at all, even one equal to the present size, which
  // the width alone would not reveal.
  const unsigned requests = engine_.screen().resolution_requests();
  game::set_master_volume(engine_, 0.25f);

  start_settings();

  if (c.want_width == 0) {
    EXPECT_EQ(engine_.screen().resolution_requests(), requests);
    EXPECT_EQ(engine_.screen().width(), 640);
  } else {
    EXPECT_EQ(engine_.screen().width(), c.want_width);
    EXPECT_EQ(engine_.screen().height(), c.want_height);
    EXPECT_TRUE(engine_.screen().full_screen());
  }
  EXPECT_FLOAT_EQ(game::master_volume(engine_), c.want_volume);
  if (c.resolution) {
    EXPECT_EQ(prefs.get_int("which_resolution", -100), *c.resolution);
  } else {
    // The word must still be stored as a string, although the default size was applied in its
    // place.
    EXPECT_EQ(prefs.get_string("which_resolution"), c.resolution_text);
  }
  EXPECT_EQ(prefs.get_int("is_muted", -100), c.muted);
}

// Options 0 and 2 have sizes of their own. Unknown numbers, 7 and -1, change neither screen nor
// volume. A word is handled differently: it gives 1280 by 720, the size of the default option 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredSettings,
    ::testing::Values(StoredCase{"option0_sound_off", 0, nullptr, 0, 320, 240, 0.0f},
                      StoredCase{"option2_sound_on", 2, nullptr, 1, 800, 480, 1.0f},
                      StoredCase{"option7_sound7", 7, nullptr, 7, 0, 0, 0.25f},
                      StoredCase{"option_minus1_sound_minus1", -1, nullptr, -1, 0, 0, 0.25f},
                      StoredCase{"word_for_option", std::nullopt, "high", 0, 1280, 720, 0.0f}),
    [](const ::testing::TestParamInfo<StoredCase>& p) { return std::string(p.param.name); });

TEST_F(DisplaySettings, ChangesApplyAndStoreOnlyKnownValues) {
  start_settings();
  settings->set_resolution(0);
  EXPECT_EQ(engine_.screen().width(), 320);
  EXPECT_EQ(engine_.screen().height(), 240);
  EXPECT_EQ(engine_.prefs().get_int("which_resolution", -1), 0);

  // Option 4 is unknown, so the width stays 320 and the stored option stays 0. Storing it would
  // lose the last working choice. The mute value 2 below is refused in the same way.
  settings->set_resolution(4);
  EXPECT_EQ(engine_.screen().width(), 320);
  EXPECT_EQ(engine_.prefs().get_int("which_resolution", -1), 0);

  settings->set_ismute(0);
  EXPECT_FLOAT_EQ(game::master_volume(engine_), 0.0f);
  EXPECT_EQ(engine_.prefs().get_int("is_muted", -1), 0);
  settings->set_ismute(2);
  EXPECT_FLOAT_EQ(game::master_volume(engine_), 0.0f);
  EXPECT_EQ(engine_.prefs().get_int("is_muted", -1), 0);
}

// The limit is applied again on each frame, not just at the start: -1 gives 30, 144 gives 60 and
// 59 gives 30. Vertical sync starts at 1 so that switching it off can be seen.
TEST_F(DisplaySettings, FrameRateIsCappedAtThirtyUnlessSixtyWasAsked) {
  engine_.screen().vsync_count = 1;
  engine_.screen().target_frame_rate = -1;
  open_probe([](engine::Scene& s) { s.create_object("Cap").add_component<game::SetTargetFrameRate>(); });
  EXPECT_EQ(engine_.screen().vsync_count, 0);
  EXPECT_EQ(engine_.screen().target_frame_rate, 30);

  engine_.screen().target_frame_rate = 144;
  frames(1);
  EXPECT_EQ(engine_.screen().target_frame_rate, 60);
  engine_.screen().target_frame_rate = 59;
  frames(1);
  EXPECT_EQ(engine_.screen().target_frame_rate, 30);
}

}  // namespace
