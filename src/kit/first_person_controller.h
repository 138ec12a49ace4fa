#pragma once
// The player's body: walking and running from the on-screen joystick or the keyboard (WASD,
// the Run key held to run), looking from the touch look field or the mouse (while the cursor is
// captured), jumping, crouching, and a capsule that collides with the level. The keyboard and
// the mouse work beside the on-screen controls, so a desktop player with a scene built for touch
// still jumps, crouches and looks with them.
//
// While the player is alive, the game runs (time scale above 0), the cursor is meant to be
// locked and `capture_mouse` is set, the controller asks the input system to capture the mouse
// for look; otherwise (a window open, the game paused, the player dead) it lets it go.
//
// The player object carries this controller and the tag "Player"; its first child is the camera
// holder, which pitches with the look while the body yaws; the camera holder's first child
// carries the lean controller. Every frame the controller sets the bools "Walk" and "Run" on the
// weapon holder's animator and the camera roll's mode from them (2 running, 1 walking, 0 still).
//
// Footsteps: every stride on the ground (longer running, shorter crouching) plays the next
// step of the ground under the feet (a GroundSurface on what the feet stand on, else
// `default_ground`) on `footstep_source`, louder running and softer crouching; landing from a
// jump or a fall is a step too.
//
// Running spends the vitals' stamina; with none left the player walks until it is back to
// `stamina_to_run_again`. A dead player, and a
// frozen game, neither move nor look.
#include <array>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "kit/ground_surface.h"

namespace engine {
class Animator;
class AudioSource;
class Rigidbody;
class Transform;
}  // namespace engine

namespace kit {

class InputBindings;
class MovementRoll;
class PlayerVitals;

class FirstPersonController : public engine::Cloneable<FirstPersonController> {
 public:
  // --- movement ---
  float walk_speed = 3.5f;     // [Units: m/s]
  float run_speed = 6.5f;      // [Units: m/s]
  float crouch_speed = 1.8f;   // [Units: m/s]
  float jump_speed = 4.5f;     // [Units: m/s] upward speed a jump starts with
  float ground_check_distance = 0.15f;  // [Units: m] below the capsule's bottom
  float run_stick_threshold = 0.9f;  // [Limit: 0..1] joystick push that runs on a phone
  float stamina_per_second_running = 8;   // [Units: points/s]
  float stamina_per_second_resting = 12;  // [Units: points/s] regained while not running
  int stamina_to_run_again = 25;          // a winded player walks until stamina is back to this

  // --- look ---
  // The mouse's axes give 0.1 look units per pixel: 1.2 turns 0.12 degrees a pixel, a half turn
  // for about 1500 px of mouse travel, steady enough to aim with.
  float mouse_look_sensitivity = 1.2f;  // [Units: degrees per look unit]
  // The touch look field gives 0.1 units per pixel too: 2 turns 0.2 degrees a pixel, so a thumb
  // stroke across the right half of a phone held sideways turns about a half turn.
  float touch_look_sensitivity = 2;     // [Units: degrees per look unit]
  float max_pitch = 80;        // [Units: degrees] up and down from level
  // The player's own settings on top of the two speeds above.
  float mouse_sensitivity_scale = 1;  // [Limit: > 0]
  float touch_sensitivity_scale = 1;  // [Limit: > 0]
  bool invert_look_y = false;         // pushing up looks down
  bool capture_mouse = true;          // hold the desktop mouse for look while playing
  // Scales this frame's look (aim assist slows the view near a target); reset to 1 each frame
  // after it is used. [Limit: 0..1]
  float look_slowdown = 1;

  // --- crouch ---
  bool is_crouching = false;     // written directly by stance controls
  float crouch_drop = 0.6f;      // [Units: m] how far the camera holder sinks
  float crouch_blend_speed = 8;  // [Units: 1/s]

  // --- footsteps ---
  engine::AudioSource* footstep_source = nullptr;  // none: silent steps
  std::array<std::vector<engine::AudioClipRef>, kGroundKinds> footstep_sounds;  // by GroundKind, in turn
  GroundKind default_ground = GroundKind::pavement;
  float walk_stride = 1.7f;    // [Units: m] between steps [Limit: > 0]
  float run_stride = 2.3f;     // [Units: m] [Limit: > 0]
  float crouch_stride = 1.0f;  // [Units: m] [Limit: > 0]
  float footstep_volume = 0.3f;  // [Limit: 0..1] walking; running is louder, crouching softer

  // --- state, readable ---
  bool is_grounded = true;
  bool is_walking = false;
  bool is_running = false;
  GroundKind ground = GroundKind::pavement;  // under the feet at the last check
  float yaw = 0;    // [Units: degrees] body heading
  float pitch = 0;  // [Units: degrees] camera holder, positive looks down

  // --- scene links (looked up when not set) ---
  engine::Transform* camera_holder = nullptr;      // the first child
  engine::Animator* weapon_holder_animator = nullptr;
  MovementRoll* camera_roll = nullptr;              // the scene's camera roll
  PlayerVitals* vitals = nullptr;                   // on this object
  // The body that collides with the level (with a capsule collider beside it). Without one the
  // controller only slides its transform, with no gravity (a level without physics).
  engine::Rigidbody* body = nullptr;

  // Jump as if the jump input was pressed (only from the ground).
  void jump() { jump_requested_ = true; }
  void toggle_crouch() { is_crouching = !is_crouching; }
  // Turns the view by a yaw and pitch change, positive pitch looking down (aim assist's gentle
  // pull). [Units: degrees]
  void turn_by(float yaw_degrees, float pitch_degrees);

  void wake() override;
  void start() override;
  void step() override;
  void on_disable() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  engine::Vec2 move_input(bool& run) const;
  void apply_look(engine::Vec2 look_degrees);
  void request_capture(bool want);
  void apply_move(engine::Vec3 velocity, float dt);
  bool check_ground();
  void step_sounds(float distance, float dt);
  void play_step(float volume);
  void update_crouch(float dt);
  void publish_gait();

  InputBindings* bindings_ = nullptr;
  bool jump_requested_ = false;
  bool capture_requested_ = false;
  float stamina_carry_ = 0;  // fractions of a stamina point not yet spent or regained
  bool winded_ = false;      // ran stamina down to 0 and has not yet caught breath
  float crouch_blend_ = 0;
  float stride_left_ = 0;  // [Units: m] to the next step
  int step_count_ = 0;     // which of a ground's steps is next
  float airborne_ = 0;     // [Units: s] off the ground so far
  engine::Vec3 holder_rest_{0, 0, 0};
  engine::Quat written_rotation_{1, 0, 0, 0};  // the body's rotation as the look last set it
};

}  // namespace kit
