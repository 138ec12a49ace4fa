/*
 * Drives one weapon through reloading, firing, aiming and its input paths, with a fake inventory
 * and a recoil that counts kicks. Ammunition moves from carried items to the magazine only when a
 * reload finishes, and shots are limited by game time and by the weapon's state. Tests call the
 * weapon directly or go through the on-screen control or the Fire key, then read the rounds left,
 * the kicks and the inventory's call list.
 */
#include "kit/weapon.h"

#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "fakes.h"
#include "kit/input_bindings.h"
#include "kit/shared_state.h"
#include "kit/weapon_controls.h"
#include "kit/weapon_sway.h"
#include "support/headless_world.h"

namespace {

using kit_testing::CountingRecoil;
using kit_testing::FakeInventory;
using kit_testing::FakeItem;

class WeaponTest : public testing_support::EngineTest {
 protected:
  WeaponTest()
      : inventory(scene().create_object("Inventory").add_component<FakeInventory>()),
        recoil(scene().create_object("Recoil").add_component<CountingRecoil>()),
        weapon(scene().create_object("AR15").add_component<kit::Weapon>()) {
    // The tests' numbers rest on these settings: ammunition must carry id 7, a full magazine is 30
    // rounds and a reload lasts 2 seconds.
    weapon.weaponName = "AR15";
    weapon.ammo_item_id = 7;
    weapon.magazine_size = 30;
    weapon.reload_time = 2;
    weapon.recoil = &recoil;
    frames(1);
  }

  // Items are added at the end of the inventory, so the order of carry() calls is the order in
  // which a reload draws on them.
  FakeItem& carry(int id, int ammo, const char* title, kit::ItemKind kind = kit::ItemKind::ammo) {
    auto& item = scene().create_object(title).add_component<FakeItem>();
    item.id = id;
    item.title = title;
    item.kind = kind;
    item.ammo = ammo;
    inventory.items.push_back(&item);
    return item;
  }

  // Adding 0.5 rounds to the nearest whole frame; plain truncation could lose a frame when the
  // division lands just under a whole number.
  void run_seconds(double s) { frames(static_cast<int>(s / kDt + 0.5)); }

  FakeInventory& inventory;
  CountingRecoil& recoil;
  kit::Weapon& weapon;
};

// The magazine lacks 25 rounds: 10 come from the first item and 15 from the second, leaving it 15.
// The pistol rounds between them have another id and are passed over, and only the emptied item is
// reported as spent.
TEST_F(WeaponTest, ReloadTakesRoundsInCarriedOrderAndRemovesTheEmptiedItem) {
  FakeItem& first = carry(7, 10, "Rifle rounds A");
  FakeItem& other = carry(3, 50, "Pistol rounds");
  FakeItem& second = carry(7, 30, "Rifle rounds B");
  weapon.currentAmmo = 5;
  EXPECT_EQ(weapon.total_ammo(), 40);

  ASSERT_TRUE(weapon.reload());
  run_seconds(1.9);
  EXPECT_EQ(weapon.currentAmmo, 5) << "nothing is spent before the reload ends";
  run_seconds(0.2);

  EXPECT_FALSE(weapon.is_reloading());
  EXPECT_EQ(weapon.currentAmmo, 30);
  EXPECT_EQ(first.ammo, 0);
  EXPECT_EQ(second.ammo, 15);
  EXPECT_EQ(other.ammo, 50);
  EXPECT_EQ(inventory.calls, std::vector<std::string>{"spent Rifle rounds A"});
  EXPECT_EQ(weapon.total_ammo(), 15);
}

// Seven and three rounds make a magazine of 10, not 30. Both items run out during the same reload,
// so the inventory shrinks while the weapon is drawing on it.
TEST_F(WeaponTest, ReloadWithTooFewRoundsLoadsWhatThereIsAndEmptiesEverything) {
  carry(7, 7, "A");
  carry(7, 3, "B");
  weapon.currentAmmo = 0;
  ASSERT_TRUE(weapon.reload());
  run_seconds(2.1);
  EXPECT_EQ(weapon.currentAmmo, 10);
  EXPECT_EQ(inventory.calls, (std::vector<std::string>{"spent A", "spent B"}));
  EXPECT_TRUE(inventory.items.empty());
}

// Each of the first three items fails for one reason: no rounds, another id, or the right id on
// something that is not ammunition. The fourth would do, which leaves the full magazine as the
// only ground for the second refusal.
TEST_F(WeaponTest, ReloadIsRefusedWhenFullOrNothingMatches) {
  carry(7, 0, "Empty box");
  carry(3, 40, "Pistol rounds");
  carry(7, 40, "Food that shares the id", kit::ItemKind::consumable);
  weapon.currentAmmo = 10;
  EXPECT_FALSE(weapon.reload()) << "no matching ammunition carried";
  carry(7, 40, "Rifle rounds");
  weapon.currentAmmo = 30;
  EXPECT_FALSE(weapon.reload()) << "magazine full";
}

// The weapon is put away halfway through the 2 seconds. Neither the time spent hidden nor the 2
// seconds after its return may complete the reload; it has to be started anew.
TEST_F(WeaponTest, AWeaponSwitchCutsTheReloadOffWithoutSpending) {
  FakeItem& box = carry(7, 40, "Rifle rounds");
  weapon.currentAmmo = 0;
  ASSERT_TRUE(weapon.reload());
  run_seconds(1);
  weapon.object().set_active(false);
  run_seconds(2);
  weapon.object().set_active(true);
  run_seconds(2);
  EXPECT_EQ(weapon.currentAmmo, 0);
  EXPECT_EQ(box.ammo, 40);
  EXPECT_FALSE(weapon.is_reloading());
}

// At 0.5 s between shots, the pull after 0.4 s is refused and the one after about 0.55 s goes
// through. Refused pulls cost no round and no kick, hence 8 rounds left and two kicks.
TEST_F(WeaponTest, FireRateRefusesShotsTooSoonAfterTheLast) {
  weapon.currentAmmo = 10;
  weapon.fire_rate = 0.5f;
  EXPECT_TRUE(weapon.fire_once());
  EXPECT_FALSE(weapon.fire_once());
  run_seconds(0.4);
  EXPECT_FALSE(weapon.fire_once());
  run_seconds(0.15);
  EXPECT_TRUE(weapon.fire_once());
  EXPECT_EQ(weapon.currentAmmo, 8);
  EXPECT_EQ(recoil.kicks.size(), 2u) << "the view kicks once per shot that leaves";
  EXPECT_EQ(recoil.kicks[0], weapon.recoil_angles);
}

// Thirty frames pass but the game clock stands still, so the 0.2 s gap never runs out.
TEST_F(WeaponTest, FrozenGameTimeHoldsTheFireRate) {
  weapon.currentAmmo = 10;
  weapon.fire_rate = 0.2f;
  engine_.time().set_scale(0);
  EXPECT_TRUE(weapon.fire_once());
  frames(30);
  EXPECT_FALSE(weapon.fire_once());
}

TEST_F(WeaponTest, NoShotWhileReloadingEmptyHiddenOrDead) {
  carry(7, 40, "Rifle rounds");
  // Without a wait between shots, each refusal below can only come from the weapon's or the
  // player's state.
  weapon.fire_rate = 0;
  weapon.currentAmmo = 0;
  EXPECT_FALSE(weapon.fire_once());
  EXPECT_TRUE(weapon.is_reloading()) << "a pull on an empty magazine starts a reload";
  EXPECT_FALSE(weapon.fire_once());
  run_seconds(2.1);
  EXPECT_EQ(weapon.currentAmmo, 30);

  kit::shared(engine_).is_player_dead = true;
  EXPECT_FALSE(weapon.fire_once());
  kit::shared(engine_).is_player_dead = false;
  weapon.set_enabled(false);
  EXPECT_FALSE(weapon.fire_once());
  weapon.set_enabled(true);
  EXPECT_TRUE(weapon.fire_once());
  // Of all the pulls above only the last one fired, so a second kick would mean that a refused
  // pull still moved the view.
  EXPECT_TRUE(recoil.kicks.size() == 1);
}

// Holding is a start and a stop, with the frames between them doing the firing. The second that
// runs after the stop would push the count past 11 if the trigger had stayed held.
TEST_F(WeaponTest, HeldTriggerKeepsAnAutomaticFiringAtItsRate) {
  weapon.currentAmmo = 30;
  weapon.fire_rate = 0.1f;
  weapon.start_firing();
  run_seconds(1.0);
  weapon.stop_firing();
  run_seconds(1.0);
  // One shot at the press, then one every 0.1 s for a second (frames land on 1/30 s).
  EXPECT_GE(30 - weapon.currentAmmo, 10);
  EXPECT_LE(30 - weapon.currentAmmo, 11);

  weapon.automatic = false;
  weapon.currentAmmo = 30;
  weapon.start_firing();
  run_seconds(1.0);
  weapon.stop_firing();
  EXPECT_EQ(weapon.currentAmmo, 29) << "single fire: one shot per press";
}

// The same toggle that aims a firearm has to leave a melee weapon unaimed.
TEST_F(WeaponTest, AimToggleAndOnlyFirearmsAim) {
  weapon.toggle_aim();
  EXPECT_TRUE(weapon.is_aiming);
  weapon.toggle_aim();
  EXPECT_FALSE(weapon.is_aiming);
  weapon.kind = kit::WeaponKind::melee;
  weapon.toggle_aim();
  EXPECT_FALSE(weapon.is_aiming);
}

}  // namespace

namespace {

// The display reads loaded / carried, the latter summed over both matching items: 25 + 15 = 40.
TEST_F(WeaponTest, HudShowsLoadedAndCarriedRoundsAndAimingZoomsTheView) {
  auto& hud = scene().create_object("Ammo").add_component<engine::ui::Text>();
  auto& cam_obj = scene().create_object("Camera");
  auto& cam = cam_obj.add_component<engine::Camera>();
  cam.field_of_view = 60;
  weapon.ammo_text = &hud;
  weapon.aim_camera = &cam;
  carry(7, 25, "Rifle rounds");
  carry(7, 15, "More rifle rounds");
  weapon.currentAmmo = 12;
  frames(1);
  EXPECT_EQ(hud.text, "12 / 40");
  weapon.toggle_aim();
  // The zoom is given 30 frames to get within half a degree of the aiming view, so it need not
  // arrive at once. Putting the weapon away is checked with no frame in between, so the restore
  // has to happen on deactivation itself.
  frames(30);
  EXPECT_NEAR(cam.field_of_view, weapon.aim_field_of_view, 0.5f);
  weapon.object().set_active(false);
  EXPECT_FLOAT_EQ(cam.field_of_view, 60) << "putting the weapon away restores the view";
}

}  // namespace

namespace {

// The control is given no weapon; it has to reach the one in hand. The holder has two weapons as
// children, and being active is what singles out the right one.
TEST_F(WeaponTest, OnScreenFireControlHoldsTheTriggerOfTheWeaponInHand) {
  auto& holder = scene().create_object("WeaponHolder");
  holder.add_component<kit::WeaponSway>();
  weapon.object().set_parent(&holder);
  auto& hidden = holder.create_child("Glock").add_component<kit::Weapon>();
  hidden.object().set_active(false);
  auto& fire = scene().create_object("Fire").add_component<kit::WeaponControls>();
  EXPECT_EQ(kit::weapon_in_hand(engine_), &weapon);

  weapon.currentAmmo = 30;
  // The first shot leaves within the press itself, before any frame runs.
  fire.fire_down();
  EXPECT_TRUE(weapon.firing());
  EXPECT_EQ(weapon.currentAmmo, 29);
  fire.fire_up();
  EXPECT_FALSE(weapon.firing());
  fire.aim();
  EXPECT_TRUE(weapon.is_aiming);
}

}  // namespace

namespace {

// Beside the on-screen controls the Fire key (a mouse button) fires while the mouse is captured;
// if the mouse is let go with the button still down (a window opens), the trigger is let go too.
TEST_F(WeaponTest, TheFireKeyFiresWhileCapturedAndLetsGoWhenTheMouseIs) {
  auto& bindings = scene().create_object("Bindings").add_component<kit::InputBindings>();
  bindings.Fire = static_cast<int>(engine::Key::mouse0);
  kit::shared(engine_).useMobileInput = true;  // played with the on-screen controls
  weapon.currentAmmo = 30;
  weapon.fire_rate = 0.1f;
  frames(1);  // the weapon finds the bindings at its start
  // The fixture ran a frame before the bindings object existed, so start() is called again by hand
  // to make the weapon look for it.
  weapon.start();
  auto& in = engine_.system<engine::Input>();
  in.feed_pointer_move({640, 360});
  in.set_pointer_capture(true);
  frames(1);
  in.feed_key(engine::Key::mouse0, true);
  run_seconds(0.5);
  const int fired = 30 - weapon.currentAmmo;
  // At 0.1 s a shot, half a second allows about five; asking for four leaves room for frame
  // rounding.
  EXPECT_GE(fired, 4) << "the held button fires the automatic";
  in.set_pointer_capture(false);  // a window takes the pointer, the button still down
  run_seconds(0.5);
  EXPECT_FALSE(weapon.firing());
  // One more shot is tolerated around the moment of release; a trigger still held would have fired
  // about five more.
  EXPECT_LE(30 - weapon.currentAmmo, fired + 1);
  in.feed_key(engine::Key::mouse0, false);
}

}  // namespace
