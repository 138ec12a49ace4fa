/*
 * Runs one zombie from its start to its death. Each step chooses between wandering and chasing
 * from the vision's flag and isWorried, and passes a speed and a destination to the enemy world;
 * Move then turns the resulting motion into heading and animation, and animation events land the
 * blows. A periodic scan fills the friend list that Shout alarms. ApplyHit only lowers health and
 * starts the flinch: the death itself waits for the next step that finds health at zero or below,
 * which hands the body to the ragdoll and disables the component.
 */
#include "game/enemies/zombie_enemy.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/object_scan.h"
#include "engine/util/log.h"
#include "game/enemies/enemy_world.h"
#include "game/enemies/npc_vision.h"
#include "game/enemies/zombie_rules.h"
#include "game/mission/mission_menu.h"
#include "game/mission/mission_rules.h"
#include "game/presentation/hit_feedback.h"
#include "game/presentation/mini_map_entity.h"
#include "kit/vitals.h"

namespace game {

namespace {

// Scans are numbered across all zombies of the run, so each zombie can remember the last scan
// that listed it and a scan never lists one twice without searching its list.
std::uint64_t next_scan_id() {
  static std::uint64_t id = 0;
  return ++id;
}

}  // namespace

void ZombieEnemy::look_up() {
  audioSource = object().get_component<engine::AudioSource>();
  animator = object().get_component<engine::Animator>();
  // A template built with its scene's player hands it to every copy: a crowd's thousand starts
  // then spare a search of the whole scene each.
  if (player) return;
  engine::Engine* e = engine();
  if (!e) return;
  if (engine::SceneObject* p = e->find_with_tag("Player")) player = &p->transform();
}

void ZombieEnemy::on_enable() {
  look_up();
  vision = object().get_component_in_children<NPCVision>(true);
}

void ZombieEnemy::start() {
  // A second try, for a player that was not in the scene yet when on_enable looked.
  look_up();
  if (!player) engine::log::error("ZombieEnemy '" + object().name + "': no object tagged Player; it stands idle");
  start_sequence(friend_scan());
  auto& world = enemies::enemy_world(*engine());
  world.set_living_body(object());
  world.freeze_body_rotation(object());
  if (!mm) mm = engine()->find_component<missionMenu>();
  // Groans come from a small generator of the zombie's own, seeded from where it starts, so
  // they leave the game's random source (placing, wandering, striking) as it was.
  const engine::Vec3 p = transform().position();
  // One metre along z shifts the sum by 7919 and one along x by 97, so neighbours groan out of
  // step; zombies started on the same spot share one sequence.
  groan_seed_ = static_cast<std::uint32_t>(std::lround(p.x * 97 + p.z * 7919 + p.y * 13)) * 2654435761u + 1;
  groan_in_ = next_groan_wait();
  if (engine::SceneObject* body = object().find_child("Body")) {
    flinch_body_ = &body->transform();
    flinch_rest_ = flinch_body_->local_rotation();
    flinch_rest_at_ = flinch_body_->local_position();
  }
}

float ZombieEnemy::next_groan_wait() {
  groan_seed_ = groan_seed_ * 1664525u + 1013904223u;
  // The top 24 bits over 2^24 give u from 0 to just under 1, so a groanInterval of 8 s gives waits
  // of about 4 to 12 s.
  const float u = static_cast<float>(groan_seed_ >> 8) / 16777216.0f;
  return std::max(groanInterval, 0.5f) * (0.5f + u);
}

void ZombieEnemy::groan_now_and_then(bool chasing) {
  groan_in_ -= frame_time() * (chasing ? 2.0f : 1.0f);
  if (groan_in_ > 0) return;
  // Drawn before the checks below, so a groan that falls due while another voice plays is dropped,
  // not held back until the voice ends.
  groan_in_ = next_groan_wait();
  if (!audioSource || groans.empty() || audioSource->voice_count() > 0) return;
  if (const auto& clip = groans[(groan_seed_ >> 4) % groans.size()]) audioSource->play_one_shot(clip);
}

float ZombieEnemy::frame_time() const { return engine()->time().delta(); }

// ---------------------------------------------------------------------------------------------
// Every frame

void ZombieEnemy::step() {
  auto& world = enemies::enemy_world(*engine());
  // Health is not looked at either: a zombie brought to zero before its agent is switched on dies
  // in the first step after that.
  if (!world.agent_enabled(object())) return;  // not placed yet
  step_flinch();
  if (health <= 0) {
    Death();
    return;
  }
  if (!player) return;
  const bool sees = vision && vision->isPlayerVisible;
  groan_now_and_then(sees || isWorried);
  if (!sees && !isWorried) {
    // Re-armed only while calm, which gives one roar per change from calm to chase. A zombie that
    // merely saw the player can calm down and roar again; a worried one no longer comes through
    // here.
    notRoared = true;
    Wandering();
    return;
  }
  Shout();
  Roar();
  world.set_agent_speed(object(), runSpeed);
  world.set_agent_destination(object(), player->position());
  // This only starts the swing. The damage waits for the FightHit event, which measures the
  // distance again, so a player who has stepped back by then is missed.
  if (glm::distance(transform().position(), player->position()) < attackDistance && animator)
    animator->play("Attack");
}

void ZombieEnemy::Wandering() {
  auto& world = enemies::enemy_world(*engine());
  world.set_agent_speed(object(), wanderingSpeed);
  timerW += frame_time();
  if (timerW >= wanderingTimer) {
    world.set_agent_destination(object(), RandomNavSphere(transform().position(), wanderingRadius, kWanderAreaMask));
    timerW = 0;
  }
  // Arrived, or no path was found: a new point is asked for at once. timerW runs on, so this point
  // may be replaced before a full wanderingTimer has passed.
  if (!world.agent_has_path(object()))
    world.set_agent_destination(object(), RandomNavSphere(transform().position(), wanderingRadius, kWanderAreaMask));
}

engine::Vec3 ZombieEnemy::RandomNavSphere(engine::Vec3 /*origin*/, float dist, int layermask) {
  // The zombie's own position is the centre; callers pass it as the origin too.
  const engine::Vec3 p = engine()->random().inside_unit_sphere() * dist + transform().position();
  // The random point lies up to dist away and the mesh point up to dist from that, so a radius of
  // 10 m can send the zombie as far as 20 m.
  if (auto hit = enemies::enemy_world(*engine()).nearest_nav_point(p, dist, layermask)) return *hit;
  return {0, 0, 0};
}

// ---------------------------------------------------------------------------------------------
// Alarm

engine::Sequence ZombieEnemy::friend_scan() {
  for (;;) {
    GetFriendsAround();
    co_await engine::wait_seconds(kFriendScanPeriod);
  }
}

void ZombieEnemy::GetFriendsAround() {
  // Opens Shout again, since the new list may hold friends who are still calm.
  friends_all_worried_ = false;
  friendsList.clear();
  friendsList.shrink_to_fit();
  enemies::enemy_world(*engine()).overlap_sphere(transform().position(), kFriendRadius, overlap_, object().layer);
  friendsList.reserve(overlap_.size());  // one new block instead of a doubling per few friends
  const std::uint64_t scan = next_scan_id();
  engine::scan_objects<ZombieEnemy>(overlap_, [&](engine::SceneObject* o) {
    if (!o || o == &object() || o->layer != object().layer) return;
    ZombieEnemy* z = o->get_component<ZombieEnemy>();
    if (!z || z->seen_in_scan_ == scan) return;
    // A friend with three colliders comes up three times: the first entry stamps it, the other two
    // are dropped. Another zombie's scan may overwrite the stamp later, as this scan has finished
    // by then.
    z->seen_in_scan_ = scan;
    friendsList.emplace_back(z);
  });
}

void ZombieEnemy::Shout() {
  // Worry never wears off, so once every friend of this scan is worried a shout changes
  // nothing until the next scan brings new friends.
  if (friends_all_worried_) return;
  // Only the flag is set. The friend's own next step finds it worried, gives chase and shouts to
  // its own list, so the alarm travels on through the crowd.
  for (auto& f : friendsList)
    if (ZombieEnemy* z = f.get(); z && !z->isWorried) z->isWorried = true;
  friends_all_worried_ = true;
}

void ZombieEnemy::Roar() {
  if (!notRoared) return;
  if (audioSource && roar) audioSource->play_one_shot(roar);
  notRoared = false;
}

void ZombieEnemy::ApplyHit(int damage) {
  // Read before the damage is taken, so the killing blow still counts: 20 health less 30 is
  // reported as a kill and flinches. Later hits on the dead still raise the alarm but give no
  // feedback.
  const bool was_alive = health > 0 && !dead_;
  Shout();
  isWorried = true;
  health -= static_cast<float>(damage);
  if (!was_alive) return;
  if (engine::Engine* e = engine()) e->system<HitFeedback>().note_hit(health <= 0);
  start_flinch();
}

// ---------------------------------------------------------------------------------------------
// Flinch

void ZombieEnemy::start_flinch() {
  if (!player) return;
  engine::Vec3 world_away = transform().position() - player->position();
  world_away.y = 0;
  // Within 0.1 mm of the player horizontally there is no direction to normalize, so the zombie's
  // own back stands in.
  hit_away_ = glm::dot(world_away, world_away) > 1e-8f ? glm::normalize(world_away) : transform().rotation() * engine::Vec3{0, 0, -1};
  // hit_away_ is stored before this return because Death tips the ragdoll along it even when no
  // body can flinch. Turning away a flinchSeconds of 0 also protects the division in step_flinch.
  if (!flinch_body_ || flinchSeconds <= 0) return;
  // Away from the shooter, in the zombie's own frame, which is the body's parent frame.
  engine::Vec3 away = glm::inverse(transform().rotation()) * hit_away_;
  away.y = 0;
  // Turning about up × away tips the top of the body toward `away`.
  flinch_axis_ = glm::normalize(glm::cross(engine::Vec3{0, 1, 0}, glm::normalize(away)));
  // Flips with each flinch, so repeated hits turn the shoulders to one side and then the other.
  flinch_twist_side_ = -flinch_twist_side_;
  flinch_age_ = 0;
  // Shows t = 0, the rest pose, and adds this frame's time, so the next step already leans. A hit
  // during a flinch starts over from rest in the same way.
  step_flinch();
}

void ZombieEnemy::step_flinch() {
  // A negative age means no flinch is running.
  if (flinch_age_ < 0 || !flinch_body_) return;
  const float t = flinch_age_ / flinchSeconds;
  flinch_age_ += frame_time();
  if (t >= 1) {
    flinch_age_ = -1;
    flinch_lean_ = 0;
    flinch_body_->set_local_rotation(flinch_rest_);
    flinch_body_->set_local_position(flinch_rest_at_);
    return;
  }
  // Thrown back fast, then eased home.
  constexpr float kOut = 0.2f;
  // Rises in a straight line to 1 at t = 0.2, then falls as a square: 0.5 at t = 0.1, 0.25 at t =
  // 0.6, 0 at t = 1.
  const float shape = t < kOut ? t / kOut : (1 - (t - kOut) / (1 - kOut)) * (1 - (t - kOut) / (1 - kOut));
  flinch_lean_ = flinchDegrees * shape;
  // Leaned about the zombie's feet (its own origin), wherever the body's own origin lies.
  // Seen from the front a lean back hardly shows; the shoulders' turn does.
  const engine::Quat lean = glm::angleAxis(glm::radians(flinch_lean_), flinch_axis_) *
                            glm::angleAxis(glm::radians(flinchTwist * shape * flinch_twist_side_), engine::Vec3{0, 1, 0});
  // The lean multiplies from the left because flinch_axis_ is given in the parent's frame; from
  // the right it would turn about the body's own axes.
  flinch_body_->set_local_rotation(lean * flinch_rest_);
  flinch_body_->set_local_position(lean * flinch_rest_at_);
}

// ---------------------------------------------------------------------------------------------
// Attack and death

bool ZombieEnemy::on_animation_event(std::string_view operation) {
  if (operation != "FightHit") return false;
  FightHit();
  return true;
}

void ZombieEnemy::FightHit() {
  if (!player) return;
  const float reach = enemies::fight_reach(is_not_crawling);
  // Written as a negated comparison so that a distance that is not a number counts as a miss.
  if (!(glm::distance(transform().position(), player->position()) < reach)) return;
  engine::Random& random = engine()->random();
  // The choice of sound draws from the game's random source before the damage does, so giving a
  // zombie attack sounds or taking them away shifts the draws that follow.
  if (audioSource && !attackSounds.empty()) {
    const auto& clip = attackSounds[static_cast<std::size_t>(random.range(0, static_cast<int>(attackSounds.size())))];
    if (clip) audioSource->play_one_shot(clip);
  }
  const int damage = enemies::draw_attack_damage(random, maxDamage);
  if (auto* vitals = player->object().get_component<kit::PlayerVitals>()) {
    vitals->apply_damage(damage);
    engine()->system<HitFeedback>().note_blow(transform().position());
  } else
    engine::log::warning("ZombieEnemy: the player has no vitals to hurt");
}

void ZombieEnemy::Death() {
  if (dead_) return;
  // Keeps the mission's counter from dropping twice for one zombie.
  dead_ = true;
  if (auto* icon = object().get_component<MiniMapEntity>()) icon->set_enabled(false);
  if (audioSource && deathSound) {
    audioSource->stop();  // a groan or roar does not go on over the last cry
    audioSource->play_one_shot(deathSound);
  }
  if (mm) {
    if (auto kind = mission::kind_of_tag(object().tag)) mm->counter(*kind) -= 1;
  }
  auto& world = enemies::enemy_world(*engine());
  world.set_ragdoll(object(), true);
  // Comes after the ragdoll is on, since the engine's world skips limbs that are still kinematic.
  // A zero hit_away_ means no hit gave a direction, and the body simply drops.
  if (!is_dog && glm::dot(hit_away_, hit_away_) > 0) world.tip_ragdoll(object(), hit_away_ * deathTip, kTipHeight);
  if (animator) {
    if (is_dog)
      animator->set_bool("death", true);
    else
      animator->set_enabled(false);
  }
  // Must follow set_ragdoll, which enables every collider, the living body's among them; the other
  // way round the corpse would keep its upright shape.
  world.set_body_collider_enabled(object(), false);
  world.set_ai_driver_enabled(object(), false);
  world.set_agent_enabled(object(), false);
  set_enabled(false);
}

// ---------------------------------------------------------------------------------------------
// Movement

void ZombieEnemy::Move(engine::Vec3 move, bool /*crouch*/, bool /*jump*/) {
  // First, because the steering below uses the ground normal found here.
  CheckGroundStatus();
  const enemies::Steering s = enemies::steer(move, transform().rotation(), m_GroundNormal);
  const float dt = frame_time();
  if (lookAtTarget && player) {
    engine::Vec3 d = player->position() - transform().position();
    d.y = 0;
    // With the player straight above or below there is no heading to turn to, so the present one
    // is kept.
    if (glm::dot(d, d) > 1e-12f) {
      const engine::Quat target = glm::quatLookAtLH(glm::normalize(d), engine::Vec3{0, 1, 0});
      // The clamp stops a long frame from turning past the target.
      transform().set_rotation(glm::slerp(transform().rotation(), target, engine::clamp01(kLookAtTurnRate * dt)));
    }
  } else {
    m_TurnAmount = s.turn_amount;
  }
  m_ForwardAmount = s.forward_amount;
  ApplyExtraTurnRotation();
  UpdateAnimator(s.local_move);
}

void ZombieEnemy::ApplyExtraTurnRotation() {
  const float degrees = enemies::extra_turn_degrees(m_TurnAmount, m_ForwardAmount, m_StationaryTurnSpeed,
                                                    m_MovingTurnSpeed, frame_time());
  transform().set_rotation(glm::angleAxis(glm::radians(degrees), engine::Vec3{0, 1, 0}) * transform().rotation());
}

void ZombieEnemy::UpdateAnimator(engine::Vec3 move) {
  if (!animator) return;
  animator->set_float("Forward", m_ForwardAmount, enemies::kForwardDampTime, frame_time());
  const bool speed_up = m_IsGrounded && glm::length(move) > 0 && is_not_crawling;
  animator->speed = speed_up ? m_AnimSpeedMultiplier : 1;
}

void ZombieEnemy::CheckGroundStatus() {
  // The check distance counts from the raised start: a lift of 0.1 and a distance of 0.3 would
  // reach 0.2 below the feet.
  const engine::Vec3 from = transform().position() + engine::Vec3{0, kGroundRayLift, 0};
  auto hit = enemies::enemy_world(*engine()).raycast(from, {0, -1, 0}, m_GroundCheckDistance, &object());
  if (hit) {
    m_GroundNormal = hit->normal;
    m_IsGrounded = true;
  } else {
    m_IsGrounded = false;
    m_GroundNormal = {0, 1, 0};
  }
  if (animator) animator->apply_root_motion = m_IsGrounded;
}

void ZombieEnemy::on_animator_move(engine::Animator& a) {
  const float dt = frame_time();
  // In the air the body keeps the velocity it has, and a frame of no length yields none from the
  // root motion.
  if (!m_IsGrounded || dt <= 0) return;
  auto& world = enemies::enemy_world(*engine());
  world.set_body_velocity(object(), enemies::root_motion_velocity(a.delta_position(), m_MoveSpeedMultiplier, dt,
                                                                  world.body_velocity(object())));
}

// The friend list is left out because each scan clears it and fills it afresh from the world.
void ZombieEnemy::remap_refs(engine::RefRemap& r) {
  r(animator);
  r(audioSource);
  r(vision);
  r(player);
  r(mm);
  r(flinch_body_);
}

}  // namespace game
