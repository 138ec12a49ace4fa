#include "content/mission/mission_scene.h"
#include "content/save_notice.h"

#include <string>

#include "content/catalogue/items.h"
#include "content/catalogue/weapons.h"
#include "content/fades.h"
#include "content/footing.h"
#include "content/loading_screen.h"
#include "content/mission/enemy_templates.h"
#include "content/mission/mission_hud.h"
#include "content/mission/mission_level.h"
#include "content/music.h"
#include "content/player/player.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/nav/navigation.h"
#include "engine/physics/rigidbody.h"
#include "game/ads/adverts_code.h"
#include "game/enemies/enemy_world_engine.h"
#include "game/enemies/npc_vision.h"
#include "game/enemies/zombie_enemy.h"
#include "game/enemies/query_sync.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_pickup.h"
#include "game/mission/mission_menu.h"
#include "game/mission/mission_rules.h"
#include "game/profile/pref_keys.h"
#include "game/presentation/player_aim_assist.h"
#include "game/scenes/fade.h"
#include "game/settings/settings_applier.h"
#include "game/scenes/set_target_frame_rate.h"

namespace content {

namespace {

// What the level has lying about, besides the weapons: supplies a survivor hopes to find.
constexpr const char* kLevelSupplies[] = {"First Aid Kit", "Bandages",      "Water Bottle",  "Water Bottle",
                                          "Canned Beans",  "Canned Beans",  "Energy Drink",  "Grenade",
                                          "5.56mm Rounds", "9mm Rounds",    "7.62mm Rounds", "5.56mm Rounds"};

// Set-up drops every item 5 m above its spawn point: a body lets it fall onto the street.
void falls(engine::SceneObject& item) {
  auto& rb = item.add_component<engine::Rigidbody>();
  rb.mass = 2;
  rb.drag = 0.2f;
  rb.angular_drag = 0.5f;
}

void build_items(engine::SceneObject& items) {
  for (const char* title : kLevelSupplies)
    if (const ItemEntry* e = find_item_entry(title)) falls(build_item(items, *e).object());
  // Any entry the list above does not name still appears once, so every kind can be found.
  for (const ItemEntry& e : item_entries()) {
    bool listed = false;
    for (const char* title : kLevelSupplies) listed = listed || e.title == title;
    if (!listed) falls(build_item(items, e).object());
  }
  for (const WeaponEntry& w : weapon_entries()) falls(build_weapon_pickup(items, w).object());
}

}  // namespace

void build_mission(engine::Scene& scene) {
  game::enemies::use_engine_world(scene.engine());
  // The crowd asks the world thousands of things a frame: it is brought up to date once a frame.
  scene.create_object("PhysicsQuerySync").add_component<game::PhysicsQuerySync>();
  mission_level::Level level = mission_level::build(scene);
  // The mission number the hub handed over (a bad one is mission 0's) says whether it is night.
  const int mission = game::mission::usable_mission_number(
      scene.engine().prefs().get_int(game::kTransferMissionValue.name, 0));
  mission_level::set_time_of_day(level, mission_level::is_night_mission(mission));
  add_music(scene, engine::sfx::music_tense());
  // The walkable surface comes from the level alone, before anything else stands in it.
  scene.engine().system<engine::Navigation>().bake_stored(scene, mission_level::kNavMeshName, mission_level::nav_settings());

  mission_hud::Canvases canvases = mission_hud::build_canvases(scene);
  player::Player player = player::build(scene, player::Kind::mission, {canvases.hud, canvases.notices, canvases.grid});

  engine::SceneObject& items = scene.create_object("Items");
  build_items(items);

  engine::SceneObject& templates = scene.create_object("EnemyTemplates");
  const auto kinds = enemies::build_templates(templates);
  templates.set_active(false);
  // The templates stand as living bodies, kinematic, as each copy does from its start on: a
  // copy's body then joins the physics world once, not first as a falling body that its start
  // takes out and puts back.
  for (engine::SceneObject* kind : kinds) game::enemies::enemy_world(scene.engine()).set_living_body(*kind);

  // Built after the weapon manager: its first-frame profile load comes before this reads it.
  engine::SceneObject& controller = scene.create_object("MissionMenu");
  controller.add_component<game::SetTargetFrameRate>();
  auto& mm = controller.add_component<game::missionMenu>();
  controller.add_component<game::advertsCode>();
  mm.Player = player.body;
  mm.mission_points_mission = level.mission_points;
  mm.AllWeaponSpawnPoints = level.item_spawn_points;
  mm.Items = &items;
  mm.sli = player.save;
  mm.all_enemies.assign(kinds.begin(), kinds.end());
  mm.AllEnemySpawnPoints = level.enemy_spawn_points;
  mm.playerStatsz = player.vitals;
  // The templates carry the player and the controller, so none of a crowd's copies searches the
  // scene for them at its start.
  for (engine::SceneObject* kind : kinds) {
    engine::Transform* body = player.body ? &player.body->transform() : nullptr;
    if (auto* zombie = kind->get_component<game::ZombieEnemy>()) {
      zombie->player = body;
      zombie->mm = &mm;
    }
    for (game::NPCVision* vision : kind->get_components_in_children<game::NPCVision>(true)) vision->player = body;
  }
  mission_hud::build(scene, canvases, player, mm);
  // The player's own settings (look speeds, comfort switches) and aim help.
  engine::SceneObject& helpers = scene.create_object("PlayerSettings");
  helpers.add_component<game::SettingsApplier>();
  helpers.add_component<game::PlayerAimAssist>().controller = player.controller;

  mm.fadeIn = &build_fade_in_overlay(scene, "FadeIn", 90);
  mm.fadeOut = build_fade_out_overlay(scene, "FadeOut", 95).object().parent();
  mm.LoadingScreen = &build_loading_screen(scene);
  build_save_notice(scene);
  add_footing(scene);  // last, once every solid is in place
}

}  // namespace content
