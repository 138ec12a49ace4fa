// The use ray: what is in reach, taking items and weapons by key and by button, refusals.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "support/loadout_world.h"
#include "game/loadout/use_objects.h"
#include "game/loadout/weapon_colors.h"
#include "game/presentation/input_manager.h"
#include "kit/shared_state.h"

namespace {

using loadout_testing::LoadoutWorld;

class UseRayTest : public LoadoutWorld {
 protected:
  void SetUp() override { open_with_ray(false); }

  // Opens a new mission and adds what the ray works with. Only the slots-full notice is handed to
  // the ray; the cursor, its label and the button are not, so they are created before its first
  // frame. The pointers kept by the fixture belong to the latest scene, so a test that changes
  // options has to call this again.
  void open_with_ray(bool mobile) {
    open(kMission);
    engine::Scene& s = *engine_.current_scene();
    auto& bindings = s.create_object("InputManager").add_component<game::InputManager>();
    bindings._useMobileInput = mobile;
    // The mode is kept in the input manager and in the shared state, and both are set so that they
    // agree.
    kit::shared(engine_).useMobileInput = mobile;
    // This is the key that press_use feeds, so the two have to change together.
    bindings.Use = static_cast<int>(engine::Key::e);
    engine::SceneObject& cursor = s.create_object("UseCursor");
    cursor_text = &cursor.create_child("Label").add_component<engine::ui::Text>();
    engine::SceneObject& button = s.create_object("UseButton");
    use_button = &button.add_component<engine::ui::Button>();
    engine::SceneObject& full = s.create_object("WeaponsFull");
    auto& full_notice = full.add_component<engine::Animator>();
    full_notice.controller = loadout_testing::notice_controller();
    ray = &rig.camera->add_component<game::UseObjects>();
    ray->wepfulload = &full_notice;
    frames(1);
    cursor_obj = &cursor;
  }
  // Puts `obj` straight ahead of the camera with its near face `distance` away.
  void ahead(engine::SceneObject& obj, float distance) {
    const float depth = 0.1f;
    // The position is the centre of the box, so half the depth is added: a distance of 1.4 puts
    // the centre at 1.45 and the near face at 1.4. The height 1.6 is the camera's.
    obj.transform().set_position({0, 1.6f, distance + depth / 2});
    obj.transform().set_rotation(engine::Quat{1, 0, 0, 0});
    auto* box = obj.get_component<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // The catalogue's own box is replaced, because its size and offset would shift the distance
    // being tested.
    box->center = {0, 0, 0};
    box->size = {0.3f, 0.3f, depth};
  }
  // The key is down for one frame and up for the next, so a following call counts as a new press.
  // Each call therefore advances the game by two frames.
  void press_use() {
    auto& input = engine_.system<engine::Input>();
    input.feed_key(engine::Key::e, true);
    frames(1);
    input.feed_key(engine::Key::e, false);
    frames(1);
  }

  game::UseObjects* ray = nullptr;
  engine::SceneObject* cursor_obj = nullptr;
  engine::ui::Text* cursor_text = nullptr;
  engine::ui::Button* use_button = nullptr;
};

TEST_F(UseRayTest, AnItemWithinReachCanBeTakenAndOneBeyondItIsNotSeen) {
  game::Item& near = world_item("Canned Beans");
  // Together with the 1.6 further down this brackets the reach: it has to lie between the two
  // distances.
  ahead(near.object(), 1.4f);
  frames(1);
  EXPECT_TRUE(cursor_obj->active_self());
  EXPECT_EQ(cursor_text->text, "Canned Beans");
  press_use();
  EXPECT_EQ(rig.inventory->CheckForItem(near), &near);
  EXPECT_FALSE(near.object().active_self());
  frames(1);
  EXPECT_FALSE(cursor_obj->active_self());
  EXPECT_EQ(cursor_text->text, "");

  game::Item& far = world_item("Canned Beans");
  ahead(far.object(), 1.6f);
  frames(1);
  EXPECT_FALSE(cursor_obj->active_self());
  press_use();
  EXPECT_EQ(rig.inventory->CheckForItem(far), nullptr);
}

TEST_F(UseRayTest, ACatalogueItemIsSeenByItsOwnGrabBox) {
  // The object sits 0.05 below the camera height and keeps its own box, so this fails if that box
  // does not extend up to the ray.
  world_item("First Aid Kit", {0, 1.55f, 1.0f});
  frames(1);
  EXPECT_EQ(cursor_text->text, "First Aid Kit");
}

TEST_F(UseRayTest, SomethingNotTaggedItemIsNotOffered) {
  game::Item& beans = world_item("Canned Beans");
  beans.object().tag = "Untagged";
  // At 1.0 the can is well within reach, which leaves the changed tag as the only reason for it to
  // be passed over.
  ahead(beans.object(), 1.0f);
  frames(1);
  EXPECT_FALSE(cursor_obj->active_self());
  EXPECT_EQ(ray->use.get(), nullptr);
  press_use();
  EXPECT_EQ(rig.inventory->CheckForItem(beans), nullptr);
}

TEST_F(UseRayTest, TakingAWeaponFillsTheFirstFreeSlotAndTheNextPressGoesToTheOther) {
  game::WeaponPickup& glock = world_pickup("Glock");
  glock.ammoInWeaponCount = 9;
  glock.set_color_full(game::kWeaponColors[5]);
  ahead(glock.object(), 1.0f);
  frames(1);
  EXPECT_EQ(cursor_text->text, "Glock");
  press_use();
  EXPECT_EQ(rig.manager->slots[1].storedWeapon, held("Glock"));
  EXPECT_TRUE(held("Glock")->object().active_self());
  // The rounds and colour of the pickup have to arrive in the held weapon, in the save and in the
  // slot display, not just in one of them.
  EXPECT_EQ(held("Glock")->currentAmmo, 9);
  EXPECT_EQ(rig.save->weapon1_Ammo, 9);
  EXPECT_EQ(rig.save->weapon_color1, game::to_color(game::kWeaponColors[5]));
  EXPECT_EQ(rig.slot1->color, game::to_color(game::kWeaponColors[5]));
  EXPECT_FALSE(glock.object().active_self());
  // The flag marks slot 1 as the current one, which is why the next press of the weapon button
  // goes to slot 2.
  EXPECT_TRUE(rig.manager->weapon_prime1);
  rig.manager->ChangeWeaponMobile(false);
  EXPECT_EQ(rig.weapon_text->text, "Empty Slot 2");
}

TEST_F(UseRayTest, APickupNoHeldWeaponMatchesStaysInTheWorld) {
  game::WeaponPickup& odd = world_pickup("Glock");
  odd.weaponNameToEquip = "Crossbow";
  ahead(odd.object(), 1.0f);
  // No frame runs between placing the weapon and pressing, so the ray has to find it during the
  // press itself.
  press_use();
  EXPECT_TRUE(odd.object().active_self());
  // The answer 1 means that slot 1 is still free, so the refused pickup has not used up a slot.
  EXPECT_EQ(rig.manager->which_slot_int(), 1);
}

TEST_F(UseRayTest, WithBothSlotsTakenAWeaponStaysAndTheSlotsFullNoticeShows) {
  // The first two weapons fill slots 1 and 2, and the AR15 is the one that finds no room.
  for (std::string_view w : {"SCAR", "M82A1", "AR15"}) {
    game::WeaponPickup& p = world_pickup(w);
    ahead(p.object(), 1.0f);
    press_use();
  }
  EXPECT_EQ(rig.manager->which_slot_int(), 3);
  EXPECT_TRUE(ray->wepfulload->get_bool("show"));
  EXPECT_EQ(ray->wepfulload->current_state_name(), "fadeout");
  // The player's AR15 model exists, but the search goes by what the slots hold, so a refused
  // weapon is not found.
  EXPECT_EQ(rig.manager->FindWeaponByName("AR15"), nullptr);
}

TEST_F(UseRayTest, AnItemTheInventoryRefusesStaysInTheWorld) {
  options.grid_slots = 0;
  // The ray is set up again because the first one belongs to the scene built with the default
  // grid.
  open_with_ray(false);
  game::Item& beans = world_item("Canned Beans");
  ahead(beans.object(), 1.0f);
  press_use();
  EXPECT_TRUE(beans.object().active_self());
}

TEST_F(UseRayTest, OnAPhoneTheUseButtonTakesWhatIsInSight) {
  open_with_ray(true);
  EXPECT_FALSE(use_button->object().active_self());
  game::Item& bottle = world_item("Water Bottle");
  ahead(bottle.object(), 1.2f);
  frames(1);
  EXPECT_TRUE(use_button->object().active_self());
  // One handler means one take per press; a second would try to take the same item again.
  ASSERT_EQ(use_button->on_click.size(), 1u);
  use_button->press();
  EXPECT_EQ(rig.inventory->CheckForItem(bottle), &bottle);
  frames(1);
  EXPECT_FALSE(use_button->object().active_self());
}

}  // namespace
