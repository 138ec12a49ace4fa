#pragma once
// A weapon held in the first-person view: a firearm (rounds in the magazine, a fire rate, a
// damage range, a ray of given range), a melee weapon (a short swing with fixed damage) or the
// grenade in hand (a throw).
//
// Firing. A shot leaves only when the weapon is in hand (active and enabled), the player is
// alive, no reload runs, the fire rate allows it (at least `fire_rate` game seconds since the
// previous shot) and, for a firearm, a round is loaded. A shot spends one round, casts a ray
// from `aim_origin` along its forward direction, and calls ApplyHit with a whole number drawn
// from [min_damage, max_damage) on the Damageable of the object whose collider it hits first;
// then it kicks the view (AddRecoil of `recoil` with `recoil_angles`).
//
// Reloading takes `reload_time` game seconds and is cut off, spending nothing, when the weapon
// leaves the hand. At its end it takes rounds from the carried ammunition items whose id is
// `ammo_item_id`, in carried order, until the magazine is full; an item it empties leaves the
// inventory and stays hidden.
#include <limits>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/texture.h"

namespace engine {
class Animator;
class AudioSource;
class Camera;
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Text;
}

namespace kit {

class Damageable;
class InputBindings;
class ItemInventory;
class LoadoutHooks;
class PlayerVitals;
class RecoilReceiver;

enum class WeaponKind { firearm, melee, grenade };

// What the game's loadout reads of a weapon besides its name and rounds.
struct WeaponSettings {
  engine::ui::SpriteRef icon;  // the picture shown in slot views and the store
};

class Weapon : public engine::Cloneable<Weapon> {
 public:
  // --- identity ---
  std::string weaponName;  // equals its object's name and its pickup's weapon name
  WeaponKind kind = WeaponKind::firearm;
  WeaponSettings settings;

  // --- ammunition ---
  int currentAmmo = 0;          // rounds loaded [Limit: >= 0]
  int magazine_size = 30;       // [Limit: >= 1]
  int ammo_item_id = 1;         // carried ammunition items with this id feed the weapon
  float reload_time = 2;        // [Units: s, game time]
  bool reload_when_empty = true;  // a trigger pull on an empty magazine starts a reload

  // --- firing ---
  float fire_rate = 0.1f;       // [Units: s between shots] [Limit: >= 0]
  bool automatic = true;        // holding the trigger keeps firing
  bool allow_automatic = true;  // the fire-mode keys may switch to automatic
  int min_damage = 20;          // [Limit: >= 0] inclusive
  int max_damage = 30;          // [Limit: > min_damage] exclusive
  float range = 200;            // [Units: m] length of the shot's ray
  engine::Vec3 recoil_angles{-1.5f, 0.3f, 0};  // [Units: degrees] view kick per shot
  // A hungry player aims worse: below this satiety shots stray up to `hungry_spread`.
  int hungry_below = 20;
  float hungry_spread = 3;      // [Units: degrees]

  // --- melee ---
  int melee_damage = 35;        // whole points per landed swing
  float melee_range = 1.8f;     // [Units: m]

  // --- grenade ---
  engine::SceneObject* grenade_template = nullptr;  // the thrown body, copied per throw
  float throw_speed = 14;       // [Units: m/s]

  // --- aiming ---
  bool is_aiming = false;
  engine::Camera* aim_camera = nullptr;   // narrows its view while aiming; the main camera if unset
  float aim_field_of_view = 40;           // [Units: degrees]
  float aim_zoom_speed = 10;              // [Units: 1/s]
  engine::SceneObject* scope_overlay = nullptr;  // shown while aiming (a sniper's scope)

  // --- presentation ---
  engine::Animator* animator = nullptr;  // the weapon's own; the one on its object if unset
  std::string fire_state;     // animator state played per shot or swing ("" none)
  std::string reload_state;   // animator state played when a reload starts ("" none)
  engine::SceneObject* muzzle_flash = nullptr;     // shown for `muzzle_flash_time` per shot
  float muzzle_flash_time = 0.05f;                 // [Units: s]
  engine::SceneObject* impact_template = nullptr;  // left where a shot lands, facing back
  float impact_lifetime = 2;                       // [Units: s]
  engine::AudioSource* audio = nullptr;   // the one on its object if unset
  engine::AudioClipRef fire_sound;        // per shot, swing or throw (a throw's on the thrown body's source)
  engine::AudioClipRef reload_sound;      // when a reload starts
  engine::AudioClipRef empty_sound;       // a trigger pull on an empty magazine
  engine::AudioClipRef hit_sound;         // a swing landing on something that takes damage
  // The heads-up lines of the weapon in hand: its name, and for a firearm "loaded / carried",
  // kept up to date; a melee weapon shows no count, the grenade "x" and the grenades carried
  // (the items whose id is `ammo_item_id`). Written when the weapon comes into hand, so a line
  // the loadout writes after that (an empty slot) stands until a figure moves.
  engine::ui::Text* ammo_text = nullptr;
  engine::ui::Text* name_text = nullptr;

  // --- scene links (looked up at start when not set) ---
  // Where shots start and point: the main camera if unset, else the weapon's own transform.
  engine::Transform* aim_origin = nullptr;
  RecoilReceiver* recoil = nullptr;         // the scene's first view kick if unset
  ItemInventory* inventory = nullptr;
  LoadoutHooks* loadout = nullptr;
  PlayerVitals* vitals = nullptr;

  // One trigger pull: a shot, swing or throw if the rules allow it. Returns whether one left.
  bool fire_once();
  // The on-screen fire control: held down keeps an automatic weapon firing.
  void start_firing();
  void stop_firing();
  bool firing() const { return trigger_held_; }

  void set_aim(bool on);
  void toggle_aim() { set_aim(!is_aiming); }

  // Starts a reload when one can run (a firearm, not full, not reloading, rounds carried).
  bool reload();
  bool is_reloading() const { return reloading_; }
  // Rounds carried for this weapon: the sum of the matching ammunition items.
  int total_ammo() const;

  void wake() override;
  void on_enable() override;
  void start() override;
  void step() override;
  void on_disable() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  bool ready_to_fire(double now) const;
  bool shoot(double now);
  bool swing(double now);
  bool throw_grenade(double now);
  void finish_reload();
  // Casts the aim ray and applies a hit drawn from [damage_min, damage_max) to what it meets;
  // true when that took damage.
  bool hit_along(float length, int damage_min, int damage_max);
  void look_up_links();
  void read_desktop_input();
  void refresh_hud();
  int grenades_carried() const;
  void play_state(const std::string& state);
  void play_sound(const engine::AudioClipRef& clip);
  InputBindings* bindings_ = nullptr;

  double last_shot_ = -std::numeric_limits<double>::infinity();
  double reload_ends_ = 0;
  bool reloading_ = false;
  bool trigger_held_ = false;
  bool key_trigger_ = false;  // the trigger was pulled by the Fire key, not the on-screen control
  bool shown_aim_ = false;  // the "Aim" value last given to the animator
  float rest_field_of_view_ = -1;  // the camera's own view, taken when first zoomed
  double flash_until_ = 0;         // [Units: s, game clock] the muzzle flash goes out
  // The ammunition line as last written, so it is rebuilt only when a figure moves.
  int shown_loaded_ = -1;
  int shown_carried_ = -1;
  std::string shown_ammo_line_;
  void update_zoom(float dt);
};

}  // namespace kit
