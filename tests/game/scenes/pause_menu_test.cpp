// The pause menu as a played scene places it, driven by its key, its buttons and focus.
#include "game/scenes/pause_menu.h"

#include <gtest/gtest.h>

#include "content/pause_menu.h"
#include "engine/input/input.h"
#include "engine/input/script_player.h"
#include "engine/ui/ui_system.h"
#include "game/settings/settings_panel.h"
#include "support/headless_world.h"

namespace {

// Builds the pause menu in a bare scene and counts in left how often its leave callback fires, so
// a test can tell leaving from merely closing the menu.
class PauseMenuTest : public testing_support::EngineTest {
 protected:
  PauseMenuTest() {
    engine_.system<engine::ui::UiSystem>();
    pause = &content::build_pause_menu(scene(), 50, "LEAVE MISSION");
    pause->on_leave.push_back([this] { ++left; });
    frames(2);
  }
  // Holds the key for one frame and releases it for the next, so pressing the same key again
  // counts as a new press.
  void key(engine::Key k) {
    engine_.system<engine::Input>().feed_key(k, true);
    frames(1);
    engine_.system<engine::Input>().feed_key(k, false);
    frames(1);
  }
  // Runs frames until the script ends, with 600 as the limit so a stuck script cannot hang the
  // test. A failed ASSERT returns from this helper only; the calling test goes on.
  void play(const std::string& script) {
    auto& p = engine_.system<engine::ScriptPlayer>();
    ASSERT_TRUE(p.load_text(script, "pause"));
    for (int i = 0; i < 600 && !p.finished(); ++i) frames(1);
    ASSERT_FALSE(p.failed());
  }
  float scale() { return engine_.time().scale(); }

  game::PauseMenu* pause = nullptr;
  int left = 0;
};

TEST_F(PauseMenuTest, EscapeFreezesAndResumesAndTheButtonsDoWhatTheySay) {
  key(engine::Key::escape);
  EXPECT_TRUE(pause->is_open());
  EXPECT_EQ(scale(), 0);
  // Frames still run while the menu is open, but at scale 0 they add nothing to this clock.
  const double clock = engine_.time().now();
  frames(10);
  EXPECT_EQ(engine_.time().now(), clock) << "frozen";
  key(engine::Key::escape);
  EXPECT_FALSE(pause->is_open());
  EXPECT_EQ(scale(), 1);

  key(engine::Key::escape);
  play("tap PauseSettingsButton\nwait 0.3\n");
  EXPECT_TRUE(pause->settings_page->is_open());
  key(engine::Key::escape);
  EXPECT_FALSE(pause->settings_page->is_open()) << "escape goes back from the settings";
  EXPECT_TRUE(pause->is_open()) << "to the menu, still paused";
  play("tap ResumeButton\n");
  EXPECT_FALSE(pause->is_open());
  EXPECT_EQ(scale(), 1);

  key(engine::Key::escape);
  play("tap LeaveButton\n");
  EXPECT_EQ(left, 1);
  EXPECT_EQ(scale(), 1) << "unfrozen, so the way out can play";
}

TEST_F(PauseMenuTest, LosingFocusPausesAGameThatRunsAndLeavesAFrozenOneAlone) {
  engine_.system<engine::Input>().feed_focus(false);
  frames(1);
  EXPECT_TRUE(pause->is_open());
  engine_.system<engine::Input>().feed_focus(true);
  pause->resume();
  frames(1);

  // The scale is 0 while this menu is closed, so the freeze belongs to someone else. Neither
  // escape nor a lost focus may then open the menu on top.
  engine_.time().set_scale(0);  // another window (the bag) froze the game
  key(engine::Key::escape);
  engine_.system<engine::Input>().feed_focus(false);
  frames(1);
  EXPECT_FALSE(pause->is_open());
  // That window closes on the same key: the press that closed it does not pause.
  engine_.system<engine::Input>().feed_key(engine::Key::escape, true);
  // The scale goes back to 1 after the key is fed but before the frame runs. That frame therefore
  // holds both a fresh escape press and a running clock, and the menu must still stay closed.
  engine_.time().set_scale(1);
  frames(1);
  engine_.system<engine::Input>().feed_key(engine::Key::escape, false);
  frames(1);
  EXPECT_FALSE(pause->is_open());
}

}  // namespace
