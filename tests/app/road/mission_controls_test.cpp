// The mission's controls played as a player plays them, on the real scene: the bag and what is
// in it, grenades, the heads-up weapon lines, the weapon slots and the street's pickups, the end
// panel, and the interface sounds.
#include <gtest/gtest.h>

#include "support/mission_play.h"
#include "content/hub/hub_art.h"
#include "engine/anim/animator.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "game/loadout/weapon_pickup.h"
#include "kit/grenade.h"
#include "kit/shared_state.h"

namespace road {
namespace {

bool notice_showing(engine::Engine& e, std::string_view name) {
  engine::SceneObject* o = e.find(name, true);
  auto* a = o ? o->get_component<engine::Animator>() : nullptr;
  return a && a->current_state_name() == "fadeout";
}

// --- the bag ---------------------------------------------------------------------------------

// Each kind of consumable, used from the bag, raises its vital by its points and says so; one
// used on a full vital stays in the bag and says that.
TEST_F(MissionPlay, EveryConsumableUsedFromTheBagRaisesItsVital) {
  enter({.items = {"Water Bottle", "Energy Drink", "Canned Beans", "First Aid Kit", "Bandages", "Water Bottle"}});
  // Until hunger and thirst start to tell (15 s after the start card) nothing holds them to 100.
  ASSERT_TRUE(run_until([&] { return vitals().useConsumeSystem; }, 20));
  tap("InventoryButton");
  ASSERT_TRUE(bag().is_open);
  // Out in the streets a while: thirsty, hungry and hurt (and frozen there while the bag is open).
  kit::PlayerVitals& v = vitals();
  v.hydratation = 40;
  v.satiety = 40;
  v.health = 40;
  struct Case {
    const char* title;
    int kit::PlayerVitals::*vital;
    int after;
    const char* notice;
  };
  const Case cases[] = {
      {"Water Bottle", &kit::PlayerVitals::hydratation, 65, "Hydration Restored"},
      {"Energy Drink", &kit::PlayerVitals::hydratation, 100, "Hydration Restored"},  // 105, kept to 100
      {"Canned Beans", &kit::PlayerVitals::satiety, 70, "Hunger Restored"},
      {"First Aid Kit", &kit::PlayerVitals::health, 90, "Health Restored"},
      {"Bandages", &kit::PlayerVitals::health, 100, "Health Restored"},  // 110, kept to 100
  };
  for (const Case& c : cases) {
    const int before = carried(c.title);
    tap(slot_showing(c.title));
    ASSERT_TRUE(engine_.find("ItemActions", true)->active_self()) << "pressing " << c.title << " shows no panel";
    EXPECT_EQ(text_of("SelectedItem"), c.title);
    tap("UseItem");
    frames(1);  // the frame's clamp of the vitals
    EXPECT_EQ(v.*c.vital, c.after) << c.title;
    EXPECT_EQ(carried(c.title), before - 1) << c.title;
    EXPECT_EQ(text_of("StatsFullText"), c.notice) << c.title;
  }
  EXPECT_NE(text_of("PlayerStatsText").find("Hydratation: 100"), std::string::npos) << text_of("PlayerStatsText");
  // A second bottle on a full thirst is refused and kept.
  tap(slot_showing("Water Bottle"));
  tap("UseItem");
  EXPECT_EQ(carried("Water Bottle"), 1);
  EXPECT_EQ(text_of("StatsFullText"), "Hydration Full");
  EXPECT_TRUE(notice_showing(engine_, "StatsFullText"));
}

// The bag freezes play while it is open; its close control, a tap beside its window, and on a
// desktop Escape or Tab close it again and let play run.
TEST_F(MissionPlay, TheBagClosesByItsControlsAndKeys) {
  enter({});
  const struct {
    const char* way;
    std::function<void()> close;
  } ways[] = {
      {"the close control", [&] { tap("CloseBagButton"); }},
      {"a tap beside the window", [&] { play("touch 3% 50%\nwait-frames 2\n", "beside the bag"); }},
      {"Escape", [&] { key("escape"); }},
      {"Tab", [&] { key("tab"); }},
  };
  for (const auto& w : ways) {
    tap("InventoryButton");
    ASSERT_TRUE(bag().is_open) << w.way;
    EXPECT_EQ(engine_.time().scale(), 0) << w.way;
    // The controls behind are out of reach while it is open.
    const int refused = hands().taps_refused;
    hands().tap("FireButton");
    frames(2);
    EXPECT_EQ(hands().taps_refused, refused + 1) << "FIRE could be pressed behind the bag";
    w.close();
    EXPECT_FALSE(bag().is_open) << w.way;
    EXPECT_EQ(engine_.time().scale(), 1) << w.way;
  }
  key("tab");
  EXPECT_TRUE(bag().is_open) << "Tab opens the bag on a desktop";
}

// A dropped item leaves the bag and lands in the street in front of the player.
TEST_F(MissionPlay, AnItemDroppedFromTheBagLandsInFrontOfThePlayer) {
  enter({.items = {"Canned Beans"}});
  game::Item* beans = inventory().first_titled("Canned Beans");
  ASSERT_NE(beans, nullptr);
  tap("InventoryButton");
  tap(slot_showing("Canned Beans"));
  tap("DropItem");
  EXPECT_EQ(carried("Canned Beans"), 0);
  EXPECT_FALSE(engine_.find("ItemActions", true)->active_self());
  ASSERT_TRUE(beans->object().active_in_hierarchy()) << "the dropped item is not in the world";
  tap("CloseBagButton");
  seconds(2);
  const engine::Vec3 feet = engine_.find_with_tag("Player")->transform().position();
  const engine::Vec3 at = beans->object().transform().position();
  EXPECT_LT(glm::distance(engine::Vec2(at.x, at.z), engine::Vec2(feet.x, feet.z)), 1.5f);
  EXPECT_LT(std::abs(at.y - feet.y), 0.3f) << "it did not come down to the street";
}

// --- grenades --------------------------------------------------------------------------------

// A carried grenade is taken in hand with GRENADE and thrown with FIRE: its bag slot is freed at
// once, it flies as a body, and when its fuse runs out it hurts the zombies within its radius
// and no one beyond, with a bang.
TEST_F(MissionPlay, AThrownGrenadeHurtsTheZombiesWithinItsRadiusAndFreesItsSlot) {
  enter({.items = {"Canned Beans", "Grenade"}}, /*mission=*/7);
  ASSERT_GE(mm->created_enemies.size(), 2u);
  const int slot = slot_of("Grenade");
  ASSERT_GE(slot, 0);
  tap("GrenadeButton");
  EXPECT_EQ(in_hand_name(), "Grenade");
  EXPECT_EQ(heads_up(), "Grenade | x1");
  sounds_played();
  tap("FireButton");
  EXPECT_EQ(carried("Grenade"), 0);
  tap("InventoryButton");
  EXPECT_TRUE(inventory().inventoryUI->slot(slot)->empty()) << "the grenade's slot stays taken";
  tap("CloseBagButton");
  EXPECT_EQ(in_hand_name(), "Knife") << "the weapon in hand before comes back";
  EXPECT_EQ(heads_up(), "Knife | ");
  EXPECT_TRUE(has(sounds_played(), "toss"));

  kit::Grenade* thrown = engine_.find_component<kit::Grenade>();
  ASSERT_NE(thrown, nullptr) << "the throw made no grenade";
  seconds(1.5);
  ASSERT_FALSE(thrown->exploded());
  // Two zombies come by while it lies there: one well inside the blast, one beyond it.
  const engine::Vec3 g = thrown->transform().position();
  game::ZombieEnemy& near = zombie(0);
  game::ZombieEnemy& far = zombie(1);
  near.object().get_component<engine::NavMeshAgent>()->warp(g + engine::Vec3{3, 0, 0});
  far.object().get_component<engine::NavMeshAgent>()->warp(g + engine::Vec3{0, 0, 9});
  const float near_health = near.health, far_health = far.health;
  ASSERT_TRUE(run_until([&] { return engine_.find_component<kit::Grenade>() == nullptr; }, 2.5)) << "it never went off";
  EXPECT_LE(near.health, near_health - 150) << "the zombie 3 m away was not hurt";
  EXPECT_EQ(far.health, far_health) << "the zombie 9 m away was hurt";
  EXPECT_TRUE(has(sounds_played(), "explosion"));
  // The blast killed the near one; it falls as a ragdoll, thrown away from the blast.
  frames(3);
  float fastest = 0;
  for (engine::Rigidbody* limb : near.object().get_components_in_children<engine::Rigidbody>())
    if (!limb->is_kinematic()) fastest = std::max(fastest, glm::length(limb->velocity()));
  EXPECT_GT(fastest, 1.5f) << "the ragdoll was not thrown";
}

// With no grenade carried GRENADE is dimmed; a press says why and puts nothing in hand, so FIRE
// throws nothing. Throwing the last one dims it.
TEST_F(MissionPlay, WithoutAGrenadeTheControlIsDimmedAndThrowsNothing) {
  enter({.items = {"Grenade"}});
  auto* face = engine_.find("GrenadeButton")->get_component<engine::ui::Image>();
  const float lit = face->color.a;
  tap("GrenadeButton");
  tap("FireButton");
  frames(1);
  EXPECT_LT(face->color.a, lit * 0.5f) << "the control stays lit with none left";

  tap("GrenadeButton");
  EXPECT_TRUE(notice_showing(engine_, "NoGrenadeText"));
  EXPECT_EQ(in_hand_name(), "Knife");
  seconds(4);  // the first one has gone off
  tap("FireButton");
  EXPECT_EQ(engine_.find_component<kit::Grenade>(), nullptr) << "a grenade was thrown with none carried";
}

// --- the heads-up weapon lines ---------------------------------------------------------------

// The lines follow the weapon in hand: name and "loaded / carried" for a firearm, only the name
// for the knife and the Bat, and the empty slot's lines with the knife in hand.
TEST_F(MissionPlay, TheHeadsUpLinesFollowEachWeaponChange) {
  enter({.weapon1 = "AR15", .weapon2 = "Bat", .rounds1 = 12, .ammo = {{"5.56mm Rounds", 30}}});
  EXPECT_EQ(heads_up(), "Knife | ");
  tap("WeaponButton");
  EXPECT_EQ(in_hand_name(), "AR15");
  EXPECT_EQ(heads_up(), "AR15 | 12 / 30");
  tap("FireButton");
  EXPECT_EQ(heads_up(), "AR15 | 11 / 30");
  tap("WeaponButton");
  EXPECT_EQ(in_hand_name(), "Bat");
  EXPECT_EQ(heads_up(), "Bat | ");
  tap("WeaponButton");
  EXPECT_EQ(heads_up(), "AR15 | 11 / 30");
  tap("ReloadButton");
  seconds(2.5);
  EXPECT_EQ(heads_up(), "AR15 | 30 / 11");

  // With slot 2 empty the second press shows that slot's lines and the knife, not the rifle.
  enter({.weapon1 = "AR15", .rounds1 = 30});
  tap("WeaponButton");
  EXPECT_EQ(heads_up(), "AR15 | 30 / 0");
  tap("WeaponButton");
  EXPECT_EQ(in_hand_name(), "Knife");
  EXPECT_EQ(text_of("WeaponText"), "Empty Slot 2");
}

// --- weapon slots and pickups ----------------------------------------------------------------

// With both slots full a weapon in the street cannot be taken; dropped from the bag, a slot's
// weapon lands in front of the player, and the one found in the street takes its slot.
TEST_F(MissionPlay, ADroppedWeaponMakesRoomForOneFoundInTheStreet) {
  enter({.weapon1 = "AR15", .weapon2 = "SCAR", .rounds1 = 30, .rounds2 = 20});
  tap("InventoryButton");
  EXPECT_EQ(text_of("WeaponSlot1/Name"), "AR15");
  EXPECT_EQ(text_of("WeaponSlot2/Name"), "SCAR");
  EXPECT_EQ(text_of("WeaponSlot2/Rounds"), "20");
  tap("CloseBagButton");

  // A Glock lies in the street just ahead; the player looks down at it.
  game::WeaponPickup* glock = nullptr;
  for (engine::SceneObject* item : mm->grab_all_Items)
    if (auto* w = item->get_component<game::WeaponPickup>(); w && w->weaponNameToEquip == "Glock") glock = w;
  ASSERT_NE(glock, nullptr);
  look_at_the_street_with(glock->object());
  ASSERT_TRUE(run_until([&] { return text_of("UseText") == "Glock"; }, 2)) << "the Glock is not in reach: " << text_of("UseText");

  tap("UseButton");
  EXPECT_TRUE(notice_showing(engine_, "WeaponsFullText"));
  EXPECT_TRUE(glock->object().active_self()) << "taken with both slots full";

  tap("InventoryButton");
  tap("DropWeapon1");
  EXPECT_TRUE(weapons().slots[1].free());
  EXPECT_EQ(text_of("WeaponSlot1/Name"), "");
  EXPECT_FALSE(object_at("WeaponSlot1/DropWeapon1")->active_self()) << "an empty slot offers a drop";
  tap("CloseBagButton");
  seconds(1);
  // The dropped rifle lies in the street now, with its rounds.
  game::WeaponPickup* rifle = nullptr;
  for (game::WeaponPickup* p : engine_.find_components<game::WeaponPickup>())
    if (p->weaponNameToEquip == "AR15" && p->object().active_in_hierarchy()) rifle = p;
  ASSERT_NE(rifle, nullptr) << "the dropped rifle is not in the world";
  EXPECT_EQ(rifle->ammoInWeaponCount, 30);

  ASSERT_TRUE(run_until([&] { return text_of("UseText") == "Glock"; }, 2)) << text_of("UseText");
  tap("UseButton");
  EXPECT_FALSE(glock->object().active_self());
  EXPECT_EQ(weapons().slots[1].storedWeapon->weaponName, "Glock");
  EXPECT_EQ(in_hand_name(), "Glock");
  EXPECT_EQ(heads_up(), "Glock | " + std::to_string(glock->ammoInWeaponCount) + " / 0");
}

// --- the end panel ---------------------------------------------------------------------------

// The end panel shows the played mission's picture, and CONTINUE answers only once the panel is
// shown, not in the second before it appears.
TEST_F(MissionPlay, TheEndPanelAnswersOnlyOnceShownWithThePlayedMissionsPicture) {
  enter({}, /*mission=*/7);
  EXPECT_EQ(mm->MissionImage->texture, content::hub::mission_picture(7));
  tap("ExitButton");
  tap("YesExitButton");
  // Once the mission is over the bag stays shut: frozen behind the panel, the end would never come.
  key("tab");
  EXPECT_FALSE(bag().is_open);
  EXPECT_EQ(engine_.time().scale(), 1);
  seconds(0.4);
  hands().tap("ContinueButton");
  frames(2);
  EXPECT_EQ(hands().taps_made, 1) << "the finger did not land on CONTINUE";
  EXPECT_FALSE(mm->go_to_menu) << "CONTINUE answered before the panel was shown";
  EXPECT_FALSE(mm->Game_Over_flag);
  tap("ContinueButton");
  EXPECT_TRUE(mm->Game_Over_flag);
  EXPECT_TRUE(mm->go_to_menu);
}

// Past the top rank the titles stay the top one's: in the bag's stats and on the end panel.
TEST_F(MissionPlay, PastTheTopRankTheTitleIsTheTopOnes) {
  enter({.rank = 80});
  EXPECT_NE(text_of("PlayerStatsText").find("Rank: REVENANT"), std::string::npos) << text_of("PlayerStatsText");
  tap("ExitButton");
  tap("YesExitButton");
  EXPECT_EQ(text_of("RankingText"), "REVENANT");
  EXPECT_NE(text_of("GameOverStatsText").find("Rank: REVENANT"), std::string::npos) << text_of("GameOverStatsText");
  EXPECT_EQ(mm->RankIcon->texture, mm->rank_icons.back());
}

// --- sounds ----------------------------------------------------------------------------------

// Buttons click, the bag rustles open, a pickup chimes and a refused one buzzes, a shot bangs.
TEST_F(MissionPlay, ControlsPickupsAndShotsAreHeard) {
  enter({.weapon1 = "AR15", .rounds1 = 30});
  sounds_played();
  tap("InventoryButton");
  std::vector<std::string> heard = sounds_played();
  EXPECT_TRUE(has(heard, "click") && has(heard, "inventory_open"));
  tap("CloseBagButton");
  tap("WeaponButton");
  sounds_played();
  tap("FireButton");
  EXPECT_TRUE(has(sounds_played(), "shot_rifle"));

  game::Item* bottle = nullptr;
  for (engine::SceneObject* item : mm->grab_all_Items)
    if (auto* i = item->get_component<game::Item>(); i && i->title == "Water Bottle") bottle = i;
  ASSERT_NE(bottle, nullptr);
  look_at_the_street_with(bottle->object());
  ASSERT_TRUE(run_until([&] { return text_of("UseText") == "Water Bottle"; }, 2)) << text_of("UseText");
  sounds_played();
  tap("UseButton");
  EXPECT_EQ(carried("Water Bottle"), 1);
  EXPECT_TRUE(has(sounds_played(), "pickup"));
}

}  // namespace
}  // namespace road
