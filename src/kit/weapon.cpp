#include "kit/weapon.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "kit/damageable.h"
#include "kit/input_bindings.h"
#include "kit/item_inventory.h"
#include "kit/key_input.h"
#include "kit/recoil_receiver.h"
#include "kit/shared_state.h"
#include "kit/teardown.h"
#include "kit/vitals.h"

namespace kit {

namespace {

bool feeds(const InventoryItem& item, int ammo_id) {
  // Only ammunition feeds a weapon: a drink shares id 0 with nothing it could load.
  return item.item_kind() == ItemKind::ammo && item.item_id() == ammo_id;
}

// What a blow or a shot looks like where it lands: blood from anything that takes damage (a
// zombie, or a fallen one's limbs), dust in the surface's colour from anything else.
void show_impact(engine::Effects& fx, const engine::RaycastHit& hit) {
  if (hit.object->get_component_in_parent<Damageable>()) {
    fx.blood_puff(hit.point, hit.normal);
    return;
  }
  const auto* r = hit.object->get_component<engine::MeshRenderer>();
  fx.dust_puff(hit.point, hit.normal, r ? r->material().color() : engine::Color{0.5f, 0.5f, 0.5f, 1});
}

}  // namespace

void Weapon::look_up_links() {
  engine::Engine* e = engine();
  if (!e) return;
  if (!inventory) inventory = e->find_component<ItemInventory>(true);
  if (!loadout) loadout = e->find_component<LoadoutHooks>(true);
  if (!recoil) recoil = e->find_component<RecoilReceiver>(true);
  if (!vitals) vitals = e->find_component<PlayerVitals>(true);
  engine::Camera* main = engine::Camera::main(*e);
  if (!aim_camera && kind == WeaponKind::firearm) aim_camera = main;
  // Shots leave from the middle of the view, where the crosshair is.
  if (!aim_origin && main) aim_origin = &main->transform();
}

void Weapon::wake() {
  if (!animator) animator = object().get_component<engine::Animator>();
  if (!audio) audio = object().get_component<engine::AudioSource>();
}

void Weapon::play_sound(const engine::AudioClipRef& clip) {
  if (audio && clip) audio->play_one_shot(clip);
}

void Weapon::start() {
  look_up_links();
  if (engine::Engine* e = engine()) bindings_ = InputBindings::find(*e);
}

void Weapon::play_state(const std::string& state) {
  if (animator && !state.empty()) animator->play(state, -1, 0);
}

void Weapon::update_zoom(float dt) {
  if (scope_overlay && scope_overlay->active_self() != is_aiming) scope_overlay->set_active(is_aiming);
  if (!aim_camera) return;
  if (rest_field_of_view_ < 0) rest_field_of_view_ = aim_camera->field_of_view;
  const float target = is_aiming ? aim_field_of_view : rest_field_of_view_;
  aim_camera->field_of_view = engine::approach(aim_camera->field_of_view, target, aim_zoom_speed * dt);
}

void Weapon::refresh_hud() {
  if (kind == WeaponKind::melee) return;  // its lines were written when it came into hand
  // Rewritten only when a figure moved (or another weapon wrote the shared line), so a steady
  // frame builds no strings.
  if (ammo_text) {
    const bool firearm = kind == WeaponKind::firearm;
    const int carried = firearm ? total_ammo() : grenades_carried();
    if (currentAmmo != shown_loaded_ || carried != shown_carried_ || ammo_text->text != shown_ammo_line_) {
      shown_loaded_ = currentAmmo;
      shown_carried_ = carried;
      shown_ammo_line_ = firearm ? std::to_string(currentAmmo) + " / " + std::to_string(carried) : "x" + std::to_string(carried);
      ammo_text->text = shown_ammo_line_;
    }
  }
  if (name_text && name_text->text != weaponName) name_text->text = weaponName;
}

void Weapon::on_enable() {
  if (kind == WeaponKind::melee) {
    if (ammo_text) ammo_text->text.clear();
    if (name_text) name_text->text = weaponName;
    return;
  }
  shown_loaded_ = shown_carried_ = -1;
  refresh_hud();
}

int Weapon::grenades_carried() const {
  if (!inventory) return 0;
  struct Count {
    int id;
    int n;
  } count{ammo_item_id, 0};
  inventory->visit_carried(
      [](InventoryItem& item, void* context) {
        auto& c = *static_cast<Count*>(context);
        if (item.item_id() == c.id) ++c.n;
      },
      &count);
  return count.n;
}

int Weapon::total_ammo() const {
  if (!inventory) return 0;
  struct Sum {
    int ammo_id;
    int total;
  } sum{ammo_item_id, 0};
  inventory->visit_carried(
      [](InventoryItem& item, void* context) {
        auto& s = *static_cast<Sum*>(context);
        if (feeds(item, s.ammo_id)) s.total += std::max(item.item_ammo(), 0);
      },
      &sum);
  return sum.total;
}

bool Weapon::ready_to_fire(double now) const {
  if (!is_active_and_enabled() || reloading_) return false;
  engine::Engine* e = engine();
  if (!e || shared(*e).is_player_dead) return false;
  // A hair of slack, so a rate that is a whole number of frames is not lost to rounding.
  return now - last_shot_ + 1e-6 >= fire_rate;
}

bool Weapon::fire_once() {
  engine::Engine* e = engine();
  if (!e) return false;
  const double now = e->time().now();
  if (!ready_to_fire(now)) return false;
  switch (kind) {
    case WeaponKind::firearm: return shoot(now);
    case WeaponKind::melee: return swing(now);
    case WeaponKind::grenade: return throw_grenade(now);
  }
  return false;
}

bool Weapon::shoot(double now) {
  if (currentAmmo <= 0) {
    if (!(reload_when_empty && reload())) play_sound(empty_sound);
    return false;
  }
  --currentAmmo;
  last_shot_ = now;
  play_state(fire_state);
  play_sound(fire_sound);
  hit_along(range, min_damage, max_damage);
  if (muzzle_flash) {
    muzzle_flash->set_active(true);
    flash_until_ = now + muzzle_flash_time;
  }
  if (recoil) recoil->AddRecoil(recoil_angles.x, recoil_angles.y, recoil_angles.z);
  return true;
}

bool Weapon::swing(double now) {
  last_shot_ = now;
  play_state(fire_state);
  play_sound(fire_sound);
  if (hit_along(melee_range, melee_damage, melee_damage + 1)) play_sound(hit_sound);
  return true;
}

bool Weapon::throw_grenade(double now) {
  last_shot_ = now;
  // Taken in hand this frame, it has not started yet: the throw still needs its links.
  if (!inventory || !loadout) look_up_links();
  engine::Engine* e = engine();
  const engine::Transform& aim = aim_origin ? *aim_origin : transform();
  if (grenade_template) {
    const engine::Vec3 start = aim.position() + aim.forward() * 0.6f;
    engine::SceneObject& body = e->instantiate(*grenade_template, start, aim.rotation());
    body.set_active(true);
    if (auto* rb = body.get_component<engine::Rigidbody>())
      rb->set_velocity(aim.forward() * throw_speed + engine::kUp * (throw_speed * 0.2f));
    // Heard from the body: the hand that threw it is put away at once, and its voices with it.
    if (auto* voice = body.get_component<engine::AudioSource>(); voice && fire_sound) voice->play_one_shot(fire_sound);
  }
  play_state(fire_state);
  if (inventory) inventory->remove_thrown_grenade(shared(*e).grenade_slot);
  shared(*e).grenade_slot = -1;  // that slot is empty now
  if (loadout) loadout->grenade_thrown();
  return true;
}

bool Weapon::hit_along(float length, int damage_min, int damage_max) {
  engine::Engine* e = engine();
  if (!e) return false;
  const engine::Transform& aim = aim_origin ? *aim_origin : transform();
  auto& physics = e->system<engine::Physics>();
  engine::Vec3 direction = aim.forward();
  if (vitals && vitals->satiety < hungry_below && hungry_spread > 0) {
    const engine::Vec2 off = e->random().inside_unit_circle() * hungry_spread;
    direction = aim.rotation() * (engine::euler_degrees({off.y, off.x, 0}) * engine::kForward);
  }
  auto hit = physics.raycast(aim.position(), direction, length, engine::layers::kDefaultRaycast,
                             engine::TriggerQuery::ignore);
  engine::Effects& fx = e->system<engine::Effects>();
  if (kind == WeaponKind::firearm) {
    // The flash at the barrel's end, and a tracer from it to where the round went.
    engine::SceneObject* barrel = object().find_descendant("Muzzle");
    const engine::Vec3 muzzle = barrel && barrel->active_in_hierarchy()
                                    ? barrel->transform().position() + aim.forward() * 0.04f
                                    : aim.position() + aim.rotation() * engine::Vec3{0.12f, -0.1f, 0.5f};
    fx.muzzle_flash(muzzle, aim.forward());
    fx.tracer(muzzle, hit ? hit->point : aim.position() + direction * std::min(length, 150.0f));
  }
  if (!hit) return false;
  show_impact(fx, *hit);
  if (impact_template && kind == WeaponKind::firearm) {
    const engine::Vec3 n = hit->normal;
    engine::SceneObject& mark = e->instantiate(*impact_template, hit->point + n * 0.01f,
                                              glm::quatLookAtLH(n, std::abs(n.y) > 0.99f ? engine::kForward : engine::kUp));
    mark.set_active(true);
    e->destroy_after(mark, impact_lifetime);
  }
  // The very collider hit must belong to something that takes damage; a limb does not count.
  auto* target = hit->object->get_component<Damageable>();
  if (target) target->ApplyHit(e->random().range(damage_min, damage_max));
  return target != nullptr;
}

void Weapon::start_firing() {
  trigger_held_ = true;
  fire_once();
}

void Weapon::stop_firing() {
  key_trigger_ = false;
  trigger_held_ = false;
}

void Weapon::set_aim(bool on) {
  // A melee weapon or a grenade has no sights.
  is_aiming = on && kind == WeaponKind::firearm;
}

bool Weapon::reload() {
  if (kind != WeaponKind::firearm || reloading_ || !is_active_and_enabled()) return false;
  if (currentAmmo >= magazine_size || total_ammo() <= 0) return false;
  engine::Engine* e = engine();
  if (!e) return false;
  reloading_ = true;
  reload_ends_ = e->time().now() + reload_time;
  set_aim(false);
  play_state(reload_state);
  play_sound(reload_sound);
  return true;
}

void Weapon::finish_reload() {
  reloading_ = false;
  if (!inventory) return;
  int need = magazine_size - currentAmmo;
  // Copy the list first: removing an emptied item changes the inventory under us.
  for (InventoryItem* item : inventory->carried_items()) {
    if (need <= 0) break;
    if (!feeds(*item, ammo_item_id)) continue;
    const int take = std::clamp(item->item_ammo(), 0, need);
    item->set_item_ammo(item->item_ammo() - take);
    currentAmmo += take;
    need -= take;
    if (item->item_ammo() <= 0) inventory->remove_spent_item(*item);
  }
}

void Weapon::read_desktop_input() {
  engine::Engine* e = engine();
  if (!e || !bindings_) return;
  // With the cursor free a window is open: clicks belong to it, not to the trigger.
  if (!shared(*e).cursor_locked) {
    if (key_trigger_) stop_firing();
    return;
  }
  if (bound_key_down(*e, bindings_->FiremodeSingle)) automatic = false;
  if (bound_key_down(*e, bindings_->FiremodeAuto)) automatic = allow_automatic;
  if (bound_key_down(*e, bindings_->Aim)) toggle_aim();
  if (bound_key_down(*e, bindings_->Reload)) reload();
  if (bound_key_down(*e, bindings_->Fire)) {
    start_firing();
    key_trigger_ = true;
  } else if (key_trigger_ && !bound_key_held(*e, bindings_->Fire)) {
    stop_firing();
  }
}

void Weapon::step() {
  engine::Engine* e = engine();
  if (!e) return;
  if (reloading_ && e->time().now() >= reload_ends_) finish_reload();
  if (muzzle_flash && muzzle_flash->active_self() && e->time().now() >= flash_until_) muzzle_flash->set_active(false);
  // Beside the on-screen controls the desktop's keys and mouse work too, while the mouse is
  // captured: then it is no finger on the interface, so a click is never also a tap.
  if (!shared(*e).useMobileInput || e->system<engine::Input>().pointer_captured()) read_desktop_input();
  // A trigger the key pulled is let go when the keys stop counting (the mouse let go for a
  // window or the end panel), or the weapon would fire on by itself.
  else if (key_trigger_) stop_firing();
  if (trigger_held_ && automatic) fire_once();
  // Pushed on change only, so a direct write of the animator's "Aim" stands until the flag moves.
  if (animator && is_aiming != shown_aim_ && animator->has_parameter("Aim")) animator->set_bool("Aim", is_aiming);
  shown_aim_ = is_aiming;
  // Unscaled: the sights still settle while the game is frozen behind a panel.
  update_zoom(e->time().unscaled_delta());
  refresh_hud();
}

void Weapon::on_disable() {
  // Leaving the hand cuts a reload off; nothing has been spent yet.
  reloading_ = false;
  trigger_held_ = false;
  is_aiming = false;
  if (going_away(object())) return;
  // The next weapon in hand starts from the plain view.
  if (aim_camera && rest_field_of_view_ > 0) aim_camera->field_of_view = rest_field_of_view_;
  if (scope_overlay) scope_overlay->set_active(false);
  if (muzzle_flash) muzzle_flash->set_active(false);
}

void Weapon::remap_refs(engine::RefRemap& r) {
  r(grenade_template);
  r(animator);
  r(audio);
  r(ammo_text);
  r(aim_camera);
  r(scope_overlay);
  r(muzzle_flash);
  r(impact_template);
  r(name_text);
  r(aim_origin);
  r(recoil);
  r(inventory);
  r(loadout);
  r(vitals);
}

}  // namespace kit
