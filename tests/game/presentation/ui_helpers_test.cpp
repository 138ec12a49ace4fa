// The item tooltip, the input bindings holder and the development keys.
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/presentation/game_manager_demo.h"
#include "game/presentation/input_manager.h"
#include "game/presentation/tooltip.h"
#include "kit/inventory_item.h"
#include "kit/shared_state.h"
#include "support/headless_world.h"

namespace {

// An item with nothing but text, for feeding the tooltip. It has no scene object behind it, so
// asking for one aborts the run.
class PlainItem : public kit::InventoryItem {
 public:
  PlainItem(std::string t, std::string d) : title(std::move(t)), description(std::move(d)) {}
  std::string title, description;
  int item_id() const override { return 0; }
  // The views point into the item's own strings and last only as long as it does. The test passes
  // temporaries, which are gone before the label is compared.
  std::string_view item_title() const override { return title; }
  std::string_view item_description() const override { return description; }
  kit::ItemKind item_kind() const override { return kit::ItemKind::consumable; }
  int item_ammo() const override { return 0; }
  void set_item_ammo(int) override {}
  engine::ui::SpriteRef item_icon() const override { return nullptr; }
  engine::SceneObject& item_object() override { std::abort(); }
};

using UiHelpersTest = testing_support::EngineTest;

TEST_F(UiHelpersTest, TooltipShowsTitleThenDescriptionAndItsObject) {
  auto& obj = scene().create_object("Tooltip");
  auto& label = obj.create_child("Label").add_component<engine::ui::Text>();
  auto& tip = obj.add_component<game::Tooltip>();
  frames(1);
  // Hidden again after its first frame, so that being active afterwards shows GenerateContent
  // itself brought it up.
  obj.set_active(false);
  tip.GenerateContent(PlainItem("Bandage", "Stops the bleeding."));
  EXPECT_EQ(label.text, "Bandage\nStops the bleeding.\n");
  EXPECT_TRUE(obj.active_self());
  tip.GenerateContent(PlainItem("Water", ""));
  EXPECT_EQ(label.text, "Water\n\n") << "an empty description still leaves its line";
}

TEST_F(UiHelpersTest, TheLastInputManagerToWakeSetsTheMobileFlag) {
  auto& a = scene().create_object("Input A").add_component<game::InputManager>();
  EXPECT_FALSE(kit::shared(engine_).useMobileInput);
  auto& obj = scene().create_object("Input B");
  // Inactive while it is set up: the flag is copied to the shared state on waking, so it has to be
  // set before that.
  obj.set_active(false);
  auto& b = obj.add_component<game::InputManager>();
  b._useMobileInput = true;
  obj.set_active(true);
  EXPECT_TRUE(a.useMobileInput()) << "the flag is app-wide, read through any bindings";
  // The accessor returns a reference into the shared state, so assigning through it changes what
  // everyone reads.
  b.joystickInputVector() = {0.5f, 0};
  EXPECT_EQ(kit::shared(engine_).joystickInputVector, engine::Vec2(0.5f, 0));
}

TEST_F(UiHelpersTest, F1FlipsTheHelpAndTReloadsTheScene) {
  auto& demo = scene().create_object("Demo").add_component<game::GameManagerDemo>();
  auto& help = scene().create_object("Help").add_component<engine::ui::Text>();
  demo.help = &help;
  auto& input = engine_.system<engine::Input>();
  input.feed_key(engine::Key::f1, true);
  frames(1);
  // The help starts shown, so one press turns it off, both the flag and the text object.
  EXPECT_FALSE(demo.showHelp);
  EXPECT_FALSE(help.object().active_self());
  input.feed_key(engine::Key::f1, false);
  frames(1);

  // Added by hand and not part of what builds the scene, so a rebuild cannot bring it back.
  engine::SceneObject* marker = &scene().create_object("Marker");
  (void)marker;
  input.feed_key(engine::Key::t, true);
  frames(2);
  // Looked up by name because the reload destroys the old objects; the references taken above must
  // not be used from here on.
  EXPECT_EQ(engine_.find("Marker"), nullptr) << "the scene was built again";
  EXPECT_EQ(engine_.current_scene()->name(), "Test");
}

}  // namespace
