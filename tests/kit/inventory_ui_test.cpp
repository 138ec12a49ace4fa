// The inventory grid, the interaction panel and the inventory window.
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "fakes.h"
#include "kit/input_bindings.h"
#include "kit/interaction_panel.h"
#include "kit/inventory_grid.h"
#include "kit/inventory_window.h"
#include "kit/shared_state.h"
#include "support/headless_world.h"

namespace {

using kit_testing::FakeInventory;
using kit_testing::FakeItem;
using kit_testing::FakeLoadout;

class InventoryUiTest : public testing_support::EngineTest {
 protected:
  // The title names both the scene object and the item. The kind defaults to consumable, the one
  // the panel will use; tests that need a refusal pass another.
  FakeItem& make_item(const char* title, kit::ItemKind kind = kit::ItemKind::consumable) {
    auto& item = scene().create_object(title).add_component<FakeItem>();
    item.title = title;
    item.kind = kind;
    return item;
  }
};

TEST_F(InventoryUiTest, GridFillsTheFirstEmptySlotAndEmptiesByItemOrIndex) {
  auto& grid = scene().create_object("Grid").add_component<kit::InventoryGrid>();
  // No frame has run yet, so the slots are built as soon as the component is added to an active
  // object.
  ASSERT_EQ(grid.slots.size(), 16u) << "sixteen slot views by default";
  FakeItem& a = make_item("A");
  FakeItem& b = make_item("B");
  FakeItem& c = make_item("C");
  ASSERT_TRUE(grid.add_item(a));
  ASSERT_TRUE(grid.add_item(b));
  // Removing A leaves B in slot 1: items do not move up to fill the gap, so slot numbers stay
  // valid.
  grid.remove_item(a);
  EXPECT_TRUE(grid.slot(0)->empty());
  ASSERT_TRUE(grid.add_item(c));
  EXPECT_EQ(grid.slot(0)->item, &c) << "a freed slot is the first empty one again";
  EXPECT_EQ(grid.slot_of(b), 1);
  grid.remove_item_at(1);
  EXPECT_TRUE(grid.slot(1)->empty());
  grid.remove_item_at(99);  // outside the grid: nothing happens
  EXPECT_EQ(grid.slot(0)->item, &c);
}

TEST_F(InventoryUiTest, AFullGridRefusesAndHasNoRoom) {
  auto& obj = scene().create_object("Grid");
  // The object is inactive while the component is added, so slot_count can be set to 2 before the
  // slots are built on activation. On an active object the default sixteen would already exist.
  obj.set_active(false);
  auto& grid = obj.add_component<kit::InventoryGrid>();
  grid.slot_count = 2;
  obj.set_active(true);
  FakeItem& a = make_item("A");
  FakeItem& b = make_item("B");
  FakeItem& c = make_item("C");
  EXPECT_TRUE(grid.add_item(a));
  EXPECT_TRUE(grid.has_free_slot());
  EXPECT_TRUE(grid.add_item(b));
  EXPECT_FALSE(grid.has_free_slot());
  EXPECT_FALSE(grid.add_item(c));
  // A refused item leaves no trace in the grid, and -1 is the answer for an item it does not hold.
  EXPECT_EQ(grid.slot_of(c), -1);
}

// The references are bound in the order the members are declared, so the inventory and the loadout
// exist before the panel does. Keep that order when adding members.
class PanelTest : public InventoryUiTest {
 protected:
  PanelTest()
      : inventory(scene().create_object("Inventory").add_component<FakeInventory>()),
        loadout(scene().create_object("Loadout").add_component<FakeLoadout>()),
        panel(scene().create_object("Panel").add_component<kit::InventoryInteractionPanel>()) {
    frames(1);
  }
  FakeInventory& inventory;
  FakeLoadout& loadout;
  kit::InventoryInteractionPanel& panel;
};

TEST_F(PanelTest, UsingAGrenadeRecordsItsSlotFirst) {
  // The spaces are deliberate: the panel has to know a grenade by its title even with blanks
  // around it. The title itself is passed on unchanged, hence the double space in the expected
  // call.
  FakeItem& grenade = make_item(" Grenade ");
  panel.open(grenade, 5);
  EXPECT_TRUE(panel.object().active_self());
  panel.use_selected();
  // The slot is kept in the shared state because the grenade is thrown later, by a weapon that
  // knows nothing of the panel and has to tell the inventory which slot to empty.
  EXPECT_EQ(kit::shared(engine_).grenade_slot, 5);
  EXPECT_EQ(inventory.calls, std::vector<std::string>{"use  Grenade "});
  EXPECT_FALSE(panel.object().active_self()) << "an action closes the panel";
}

TEST_F(PanelTest, OnlyConsumablesAreUsed) {
  FakeItem& box = make_item("Rifle rounds", kit::ItemKind::ammo);
  panel.open(box, 2);
  panel.use_selected();
  EXPECT_TRUE(inventory.calls.empty());
  // -1 stands for no grenade chosen, and a refused use must leave it so.
  EXPECT_EQ(kit::shared(engine_).grenade_slot, -1);
}

TEST_F(PanelTest, DropAndRemovePutAGrenadeInHandAwayAndOnlyRemoveSaves) {
  FakeItem& grenade = make_item("Grenade");
  inventory.items = {&grenade};
  loadout.grenade_in_hand = true;
  panel.open(grenade, 3);
  panel.drop_selected();
  // The whole log is compared, so this also shows that a drop did not save.
  EXPECT_EQ(loadout.calls, std::vector<std::string>{"put away"});
  EXPECT_EQ(inventory.calls, std::vector<std::string>{"drop Grenade 3"}) << "a drop lays the item in the world";
  EXPECT_EQ(panel.selected_item, nullptr);

  // Never put into the inventory's list: the panel acts on the item it was opened with, and the
  // fake accepts an unknown one.
  FakeItem& food = make_item("Canned beans");
  panel.open(food, 0);
  panel.remove_selected();
  // The log runs on from the drop, so the first entry is the old one. Removing the beans adds just
  // the save, as they are no grenade and the hand is empty by now.
  EXPECT_EQ(loadout.calls, (std::vector<std::string>{"put away", "save"}));
  EXPECT_EQ(inventory.calls.back(), "remove Canned beans 0");
}

TEST_F(PanelTest, InTheHubAGrenadeIsRemovedWithoutTouchingTheHands) {
  FakeItem& grenade = make_item("Grenade");
  loadout.hub = true;
  // Set on purpose, so that outside the hub this removal would log a put away before the save.
  loadout.grenade_in_hand = true;
  panel.open(grenade, 1);
  panel.remove_selected();
  EXPECT_EQ(loadout.calls, std::vector<std::string>{"save"});
}

class WindowTest : public InventoryUiTest {
 protected:
  WindowTest() : window(scene().create_object("CanvasInventory").add_component<kit::InventoryWindow>()) {
    // Hooked up before any frame runs, so the close that the window does on its first frame is
    // counted too.
    window.OnOpen.push_back([this] { ++opened; });
    window.OnClose.push_back([this] { ++closed; });
  }
  kit::InventoryWindow& window;
  int opened = 0, closed = 0;
};

TEST_F(WindowTest, StartsByClosingOnceThenFollowsTheSharedFlag) {
  EXPECT_FALSE(window.is_loaded);
  frames(1);
  EXPECT_TRUE(window.is_loaded);
  EXPECT_FALSE(window.is_open);
  // This start-up close is why the later counts of closed are one higher than the closings the
  // tests ask for.
  EXPECT_EQ(closed, 1);

  window.mobile_toggle();
  frames(1);
  EXPECT_TRUE(window.is_open);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(engine_.time().scale(), 0) << "an open window freezes the game";
  EXPECT_FALSE(kit::shared(engine_).cursor_locked);
  EXPECT_TRUE(kit::shared(engine_).view_blurred);

  // The window keeps its open state across frames, and the open callbacks must fire on the change
  // and not in each frame.
  frames(3);
  EXPECT_EQ(opened, 1) << "opening happens once";

  window.request_close();
  EXPECT_TRUE(window.is_open) << "the close request takes effect on the next frame";
  frames(1);
  EXPECT_FALSE(window.is_open);
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(engine_.time().scale(), 1);
  EXPECT_TRUE(kit::shared(engine_).cursor_locked);
}

// On a desktop the Inventory key opens and closes the window and Escape closes it; with the
// on-screen controls in use the keys work only where the scene keeps them.
TEST_F(WindowTest, KeysOpenAndCloseItWhereTheSceneKeepsThem) {
  auto& bindings = scene().create_object("Bindings").add_component<kit::InputBindings>();
  bindings.Inventory = static_cast<int>(engine::Key::tab);
  frames(1);
  // One frame down and one frame up, so each call is a single new press and the same key can be
  // pressed again. Frames go on reading input while the open window holds the time scale at 0.
  auto press = [&](engine::Key k) {
    engine_.system<engine::Input>().feed_key(k, true);
    frames(1);
    engine_.system<engine::Input>().feed_key(k, false);
    frames(1);
  };
  press(engine::Key::tab);
  EXPECT_TRUE(window.is_open);
  press(engine::Key::escape);
  EXPECT_FALSE(window.is_open);
  press(engine::Key::escape);
  EXPECT_FALSE(window.is_open) << "Escape does not open it";

  kit::shared(engine_).useMobileInput = true;
  press(engine::Key::tab);
  EXPECT_FALSE(window.is_open) << "a touch scene that does not keep the keys opened on Tab";
  window.keys_with_touch_controls = true;
  press(engine::Key::tab);
  EXPECT_TRUE(window.is_open);
  press(engine::Key::escape);
  EXPECT_FALSE(window.is_open);
}

// Placed beside the pressed slot: to its right with the tops level, or to its left where the
// right has no room.
TEST_F(InventoryUiTest, ThePanelOpensBesideThePressedSlot) {
  auto& canvas = scene().create_object("Canvas");
  canvas.add_component<engine::ui::RectTransform>();
  canvas.add_component<engine::ui::Canvas>();
  // Anchors and pivot all sit in the lower left corner, so a position is the offset of that corner
  // from the parent's, and nested positions simply add up. The y axis points up, so a top edge is
  // y plus height.
  auto place = [](engine::SceneObject& o, engine::Vec2 at, engine::Vec2 size) {
    auto& rt = o.add_component<engine::ui::RectTransform>();
    rt.anchor_min = rt.anchor_max = {0, 0};
    rt.pivot = {0, 0};
    rt.anchored_position = at;
    rt.size_delta = size;
  };
  auto& window_obj = canvas.create_child("Window");
  place(window_obj, {100, 100}, {800, 500});
  auto& left_slot = window_obj.create_child("Left");
  place(left_slot, {20, 380}, {100, 100});
  auto& right_slot = window_obj.create_child("Right");
  // On screen this slot runs from x = 780 to 880 and the window ends at 900. The 20 left over
  // cannot take a panel 250 wide, so it has to open on the left.
  place(right_slot, {680, 380}, {100, 100});
  auto& panel_obj = window_obj.create_child("Panel");
  place(panel_obj, {0, 0}, {250, 200});
  auto& panel = panel_obj.add_component<kit::InventoryInteractionPanel>();
  panel.place_beside_slot = true;
  FakeItem& item = make_item("A");
  frames(1);
  const auto* rt = panel_obj.get_component<engine::ui::RectTransform>();
  panel.open(item, 0, &left_slot);
  engine::ui::Rect r = rt->screen_rect();
  // The window's 100, the slot's 20 and its width of 100 put the slot's right edge at 220, and the
  // panel starts one gap beyond it.
  EXPECT_NEAR(r.x, 100 + 20 + 100 + panel.beside_gap, 0.5f);
  EXPECT_NEAR(r.y + r.height, 100 + 380 + 100, 0.5f) << "the tops are level";
  panel.open(item, 1, &right_slot);
  // The rectangle is a copy, so it has to be read again after the panel has moved.
  r = rt->screen_rect();
  // Here it is the panel's right edge that lies one gap before the slot's left edge at 780.
  EXPECT_NEAR(r.x + r.width, 100 + 680 - panel.beside_gap, 0.5f);
}

TEST_F(WindowTest, TutorialHooks) {
  // Lets the start-up close happen first, so that it neither undoes the freeze nor upsets the
  // counts below.
  frames(1);
  window.freeze();
  EXPECT_EQ(engine_.time().scale(), 0);
  EXPECT_FALSE(window.is_open);
  frames(2);
  EXPECT_EQ(engine_.time().scale(), 0) << "a freeze is not undone by the closed window";
  window.unfreeze();
  EXPECT_EQ(engine_.time().scale(), 1);

  window.open_for_tutorial();
  // Checked with no frame in between: the tutorial calls act at once, while request_close waits
  // for the next frame.
  EXPECT_TRUE(window.is_open);
  EXPECT_EQ(opened, 1);
  frames(2);
  EXPECT_TRUE(window.is_open) << "the window stays open across frames";
  window.close_for_tutorial();
  EXPECT_FALSE(window.is_open);
  EXPECT_EQ(engine_.time().scale(), 1);
  window.close_for_tutorial();
  // One close came from the first frame and one from the first tutorial call; the repeated call
  // must not run the callbacks again.
  EXPECT_EQ(closed, 2) << "closing a closed window does nothing";
}

}  // namespace
