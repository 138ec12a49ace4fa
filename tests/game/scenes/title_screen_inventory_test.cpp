/*
 * Opens a small probe scene holding a key binding and one or two inventory windows, then toggles
 * them by key or by the on-screen button. The tests follow the open flag, the canvas, the time
 * scale and the open and close callbacks. Whether a window shows depends on state shared across
 * the engine, so a second instance follows the first.
 */
#include "game/scenes/title_screen_inventory.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/presentation/input_manager.h"
#include "support/scene_world.h"
#include "kit/shared_state.h"

namespace {

using testing_support::SceneWorld;

class TitleInventory : public SceneWorld {
 protected:
  game::titleScreenInventory* inv = nullptr;
  game::titleScreenInventory* other = nullptr;
  int opened = 0;
  int closed = 0;

  // Two instances flip the shared flag twice per key press, so only the key test keeps one.
  void open_scene_with(bool mobile, bool two = false) {
    open_probe([this, mobile, two](engine::Scene& s) {
      auto& bindings = s.create_object("Input").add_component<game::InputManager>();
      bindings.Inventory = static_cast<int>(engine::Key::i);
      bindings._useMobileInput = mobile;
      for (auto** slot : {&inv, &other}) {
        // Without a second window other stays null, so only tests that pass two may read it.
        if (slot == &other && !two) break;
        engine::SceneObject& o = s.create_object("InventoryCanvas");
        o.add_component<engine::ui::Canvas>();
        *slot = &o.add_component<game::titleScreenInventory>();
      }
      // The callbacks are hooked up while the scene is being built, before its first frame, so the
      // close that happens at start is counted too.
      inv->OnOpen.push_back([this] { ++opened; });
      inv->OnClose.push_back([this] { ++closed; });
    });
  }
  void press_inventory_key() {
    engine::Input& in = engine_.system<engine::Input>();
    in.feed_key(engine::Key::i, true);
    frames(1);
    in.feed_key(engine::Key::i, false);
    frames(1);
  }
  bool shown() const { return inv->canvas->enabled(); }
};

TEST_F(TitleInventory, StartsClosedOnceThenTheKeyOpensAndClosesIt) {
  open_scene_with(false);
  EXPECT_FALSE(inv->isOpen);
  EXPECT_FALSE(shown());
  // Starting closed already fires OnClose once, which is why the later close brings the count to
  // 2.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(opened, 0);

  press_inventory_key();
  EXPECT_TRUE(inv->isOpen);
  EXPECT_TRUE(shown());
  EXPECT_EQ(engine_.time().scale(), 0.0f);
  EXPECT_EQ(opened, 1);

  frames(10);  // staying open fires nothing more
  EXPECT_EQ(opened, 1);

  press_inventory_key();
  EXPECT_FALSE(inv->isOpen);
  EXPECT_EQ(engine_.time().scale(), 1.0f);
  EXPECT_EQ(closed, 2);
}

TEST_F(TitleInventory, OnAPhoneOnlyTheOnScreenButtonToggles) {
  open_scene_with(true, true);
  press_inventory_key();
  EXPECT_FALSE(inv->isOpen);
  // The key did nothing in mobile mode, so this single toggle takes the flag from closed to open.
  inv->MobileToggle();
  frames(1);
  EXPECT_TRUE(inv->isOpen);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(other->isOpen);  // the show flag is shared by every instance
}

TEST_F(TitleInventory, ADeadPlayerCannotOpenIt) {
  open_scene_with(false);
  // Set once the scene is running and before the key press, so the press itself is what gets
  // refused.
  kit::shared(engine_).is_player_dead = true;
  press_inventory_key();
  EXPECT_FALSE(inv->isOpen);
}

}  // namespace
