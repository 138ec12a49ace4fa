/*
 * Drives the player once a frame in a fixed order: read the stick, turn the view, take jump and
 * crouch presses, settle gait and stamina, move the body, then sound footsteps, lower the camera
 * and inform the animator. Later stages read flags set by earlier ones: step_sounds needs the
 * is_grounded that apply_move has just found, and publish_gait needs the frame's gait. Links on
 * the player object are gathered in wake, those from the wider scene in start. Mouse, touch and
 * turn_by all go through apply_look, so heading and pitch limit are kept in one place.
 */
#include "kit/first_person_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "kit/input_bindings.h"
#include "kit/key_input.h"
#include "kit/movement_roll.h"
#include "kit/shared_state.h"
#include "kit/vitals.h"

namespace kit {

// Links already set are kept; only empty ones are looked up. The heading and written_rotation_ are
// both taken from the placed body, so the first look carries on from the way the level faces the
// player.
void FirstPersonController::wake() {
  if (!camera_holder)
    if (engine::SceneObject* first = object().child(0)) camera_holder = &first->transform();
  // Crouching is measured from this position, so it has to be read before update_crouch first
  // moves the holder.
  if (camera_holder) holder_rest_ = camera_holder->local_position();
  if (!vitals) vitals = object().get_component<PlayerVitals>();
  if (!body) body = object().get_component<engine::Rigidbody>();
  if (body) body->freeze_rotation(true);  // the look turns the body, not collisions
  yaw = transform().euler_angles().y;
  written_rotation_ = transform().rotation();
}

void FirstPersonController::start() {
  engine::Engine* e = engine();
  if (!e) return;
  bindings_ = InputBindings::find(*e);
  if (!camera_roll) camera_roll = e->find_component<MovementRoll>(true);
}

// Needs a live engine, which step checks first. A stick push longer than 0.001 wins and sets the
// run flag by its length: 0.95 runs with the threshold at 0.9. A stick at rest falls through to
// the keyboard, which overwrites the flag.
engine::Vec2 FirstPersonController::move_input(bool& run) const {
  engine::Engine& e = *engine();
  const SharedState& s = shared(e);
  if (s.useMobileInput) {
    const engine::Vec2 v = s.joystickInputVector;
    run = glm::length(v) >= run_stick_threshold;
    // On a desktop the keyboard works beside the on-screen stick, which the mouse drives.
    if (glm::dot(v, v) > 1e-6f) return v;
  }
  auto& input = e.system<engine::Input>();
  engine::Vec2 v{input.axis("Horizontal"), input.axis("Vertical")};
  run = bindings_ && bound_key_held(e, bindings_->Run);
  return v;
}

void FirstPersonController::turn_by(float yaw_degrees, float pitch_degrees) {
  // A look's y is positive upwards while pitch is positive downwards, hence the sign: a pitch
  // change of 5 becomes a look of -5, which apply_look subtracts, so pitch grows by 5.
  apply_look({yaw_degrees, -pitch_degrees});
}

// Expects degrees for this frame, not a rate. The dot product of two rotations is the cosine of
// half the angle between them, so the test notices outside turns beyond about 0.16 degrees; abs is
// there because a quaternion and its negative are the same rotation.
void FirstPersonController::apply_look(engine::Vec2 look) {
  // Someone else turned the body (a level placing the player facing its way): look on from there.
  if (std::abs(glm::dot(transform().rotation(), written_rotation_)) < 0.999999f) yaw = transform().euler_angles().y;
  yaw += look.x;
  pitch = std::clamp(pitch - look.y, -max_pitch, max_pitch);
  written_rotation_ = engine::euler_degrees({0, yaw, 0});
  transform().set_rotation(written_rotation_);
  if (camera_holder) camera_holder->set_local_rotation(engine::euler_degrees({pitch, 0, 0}));
}

// On a miss the ground kind keeps its last value. Triggers are ignored, so standing in a trigger
// zone does not count as ground.
bool FirstPersonController::check_ground() {
  engine::Engine* e = engine();
  if (!e) return false;
  // From inside the bottom of the capsule (a ray that starts inside a shape does not hit it)
  // down to a little below its bottom.
  engine::Vec3 bottom = transform().position();
  float start_above = 0.1f;
  if (auto* capsule = object().get_component<engine::CapsuleCollider>()) {
    bottom = transform().transform_point(capsule->center - engine::Vec3(0, capsule->height * 0.5f, 0));
    start_above = capsule->radius;
  }
  const engine::Vec3 from = bottom + engine::kUp * start_above;
  // The length covers the climb to the start point as well: a radius of 0.3 and a check distance
  // of 0.15 give a 0.45 m ray that ends 0.15 m below the capsule.
  const auto hit = e->system<engine::Physics>().raycast(from, -engine::kUp, start_above + ground_check_distance,
                                                        engine::layers::kDefaultRaycast, engine::TriggerQuery::ignore);
  if (!hit) return false;
  const auto* surface = hit->object ? hit->object->get_component<GroundSurface>() : nullptr;
  ground = surface ? surface->at(hit->point) : default_ground;
  return true;
}

void FirstPersonController::play_step(float volume) {
  const auto& clips = footstep_sounds[static_cast<std::size_t>(ground)];
  if (!footstep_source || clips.empty() || !footstep_source->is_active_and_enabled()) return;
  // One counter serves all ground kinds, and the modulo fits it to whichever list is current, so a
  // change of ground carries on the count instead of starting over.
  const auto& clip = clips[static_cast<std::size_t>(step_count_++) % clips.size()];
  if (clip) footstep_source->play_one_shot(clip, std::clamp(volume, 0.0f, 1.0f));
}

void FirstPersonController::step_sounds(float distance, float dt) {
  // A landing ends a real jump or fall, not a frame the ground check missed on a bump.
  const bool landed = is_grounded && airborne_ > 0.2f;
  // Has to follow the landing test, which needs the air time from before this reset.
  airborne_ = is_grounded ? 0.0f : airborne_ + dt;
  if (landed) {
    play_step(footstep_volume * 1.5f);
    // The landing counts as a step, so the next one comes after half a walking stride, 0.85 m at
    // the default, instead of right on top of it.
    stride_left_ = 0.5f * walk_stride;
    return;
  }
  if (!is_grounded || distance <= 0) return;
  stride_left_ -= distance;
  if (stride_left_ > 0) return;
  const float stride = is_crouching ? crouch_stride : (is_running ? run_stride : walk_stride);
  // The floor of 0.1 m keeps a stride set to zero from playing a sound on every moving frame.
  stride_left_ = std::max(stride, 0.1f);
  play_step(footstep_volume * (is_crouching ? 0.45f : (is_running ? 1.5f : 1.0f)));
}

void FirstPersonController::apply_move(engine::Vec3 velocity, float dt) {
  // The request is taken and cleared whatever happens next, so a jump pressed in mid-air is
  // dropped rather than saved for the landing.
  const bool jump_now = jump_requested_;
  jump_requested_ = false;
  if (!body || body->is_kinematic() || !body->is_active_and_enabled()) {
    is_grounded = true;
    ground = default_ground;
    transform().translate(velocity * dt);
    return;
  }
  is_grounded = check_ground();
  // Only the horizontal part is replaced. The vertical speed stays with the physics, or gravity
  // and a jump under way would be wiped out each frame.
  engine::Vec3 v = body->velocity();
  v.x = velocity.x;
  v.z = velocity.z;
  if (jump_now && is_grounded) v.y = jump_speed;
  body->set_velocity(v);
}

void FirstPersonController::update_crouch(float dt) {
  crouch_blend_ = engine::approach(crouch_blend_, is_crouching ? 1.0f : 0.0f, crouch_blend_speed * dt);
  // Set from the rest position each time, never added to the current one, so the drop cannot build
  // up: a blend of 0.5 with a drop of 0.6 puts the holder 0.3 m below rest.
  if (camera_holder) camera_holder->set_local_position(holder_rest_ - engine::Vec3(0, crouch_drop * crouch_blend_, 0));
}

void FirstPersonController::publish_gait() {
  bool walk = is_walking;
  bool run = is_running;
  if (weapon_holder_animator) {
    weapon_holder_animator->set_bool("Walk", is_walking);
    weapon_holder_animator->set_bool("Run", is_running);
    // With an animator linked, the camera roll follows what the animator reports back, not the
    // controller's own flags.
    walk = weapon_holder_animator->get_bool("Walk");
    run = weapon_holder_animator->get_bool("Run");
  }
  if (camera_roll) camera_roll->multiplier = run ? 2.0f : (walk ? 1.0f : 0.0f);
}

void FirstPersonController::step() {
  engine::Engine* e = engine();
  if (!e) return;
  const float dt = e->time().delta();
  const SharedState& app = shared(*e);
  const bool alive = !app.is_player_dead;

  bool run_wanted = false;
  engine::Vec2 stick = alive ? move_input(run_wanted) : engine::Vec2(0, 0);
  // Two keys held together give (1, 1), 1.41 long; cutting it to length 1 keeps diagonals from
  // being faster. Shorter pushes are left alone, so a half push moves at half speed.
  if (glm::length(stick) > 1) stick = glm::normalize(stick);
  auto& input = e->system<engine::Input>();
  request_capture(capture_mouse && alive && app.cursor_locked && dt > 0);
  if (alive && dt > 0) {
    // The look field and the mouse both turn the view, each at its own speed.
    engine::Vec2 look = app.useMobileInput ? app.touchPanelLook * (touch_look_sensitivity * touch_sensitivity_scale)
                                           : engine::Vec2(0, 0);
    // A mouse that stands in for a finger drags the look field instead, unless it is captured.
    if (app.cursor_locked && (!app.useMobileInput || input.pointer_captured()))
      look += engine::Vec2(input.axis("Mouse X"), input.axis("Mouse Y")) * (mouse_look_sensitivity * mouse_sensitivity_scale);
    if (invert_look_y) look.y = -look.y;
    look *= std::clamp(look_slowdown, 0.0f, 1.0f);
    apply_look(look);
  }
  // Reset even on frames without a look, so whoever slows the view has to ask again every frame.
  look_slowdown = 1;

  if (bindings_ && alive) {
    if (bound_key_down(*e, bindings_->Jump)) jump();
    if (bound_key_down(*e, bindings_->Crouch)) toggle_crouch();
  }

  is_walking = glm::length(stick) > 0.1f && dt > 0;
  // Between the two limits the flag keeps its value. With the default of 25, a player at 10 points
  // may still run if he is on the way down, but must walk if he got there from 0.
  if (vitals) {
    if (vitals->stamina <= 0) winded_ = true;
    if (vitals->stamina >= stamina_to_run_again) winded_ = false;
  }
  // Running needs some forward push; moving straight sideways or backwards stays at walking speed.
  is_running = is_walking && run_wanted && !is_crouching && !winded_ && stick.y > 0;

  // Stamina moves in whole points; the fractions carry over between frames.
  if (vitals && dt > 0) {
    stamina_carry_ += (is_running ? -stamina_per_second_running : stamina_per_second_resting) * dt;
    // The cast cuts towards zero, so spending and regaining both wait for a full point. At 8
    // points a second and 0.02 s frames the carry falls by 0.16 a frame; the seventh reaches
    // -1.12, spends one point and keeps -0.12.
    const int whole = static_cast<int>(stamina_carry_);
    if (whole != 0) {
      vitals->add_stamina(whole);
      stamina_carry_ -= static_cast<float>(whole);
    }
    // At full stamina a leftover fraction would otherwise delay the first point spent on the next
    // run.
    if (vitals->stamina >= 100 && stamina_carry_ > 0) stamina_carry_ = 0;
  }

  const float speed = is_crouching ? crouch_speed : (is_running ? run_speed : walk_speed);
  const engine::Vec3 right = transform().right();
  const engine::Vec3 forward = transform().forward();
  engine::Vec3 velocity = (right * stick.x + forward * stick.y) * speed;
  velocity.y = 0;
  // A dead player stops where he fell instead of sliding on with his last stride.
  apply_move(alive ? velocity : engine::Vec3(0, 0, 0), dt);
  // The first step falls a little after setting off, not on the first frame.
  if (!is_walking) stride_left_ = 0.35f;
  step_sounds(alive ? glm::length(velocity) * dt : 0.0f, dt);
  update_crouch(dt);
  publish_gait();
}

// Passes on changes only, so step can call it every frame without repeating the request to the
// input system.
void FirstPersonController::request_capture(bool want) {
  if (want == capture_requested_) return;
  capture_requested_ = want;
  if (engine::Engine* e = engine()) e->system<engine::Input>().set_pointer_capture(want);
}

// A disabled controller gets no more steps to let go of the mouse, so it is released here.
void FirstPersonController::on_disable() { request_capture(false); }

void FirstPersonController::remap_refs(engine::RefRemap& r) {
  r(camera_holder);
  r(weapon_holder_animator);
  r(camera_roll);
  r(vitals);
  r(body);
  r(footstep_source);
}

}  // namespace kit
