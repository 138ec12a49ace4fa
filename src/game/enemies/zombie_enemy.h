#pragma once
// One enemy of a mission: it wanders the navigation mesh at walking pace, notices the player
// (its vision check sees them, it is hit, or a nearby zombie shouts), chases at running pace,
// attacks when close and hurts the player at the attack's hit moment ("FightHit", raised by the
// attack animation), and on death becomes a ragdoll (the dog plays its death animation) and
// takes one off the mission controller's counter of its kind, chosen by its tag.
//
// Movement is driven by animation: the navigation agent plans, the kit's AI driver feeds the
// agent's desired velocity into Move, Move turns the body and sets the animator's "Forward", and
// the animation's root movement sets the body's velocity.
//
// States follow from the flags each frame:
//   Waiting    the navigation agent is off (the mission set-up turns it on once placed)
//   Wandering  alive, player not seen, not worried: walking speed, random destinations
//   Chasing    alive, player seen or worried: roars once, runs at the player, shouts every frame
//   Attacking  chasing and closer than attackDistance: plays "Attack"
//   Dead       health <= 0 seen in a frame: the death sequence once, then the component is off
// A worried zombie never calms down. Physics and navigation go through enemy_world.h.
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/math.h"
#include "kit/character_mover.h"
#include "kit/damageable.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

namespace game {

class NPCVision;
class missionMenu;

class ZombieEnemy final : public engine::Cloneable<ZombieEnemy>,
                    public kit::Damageable,
                    public kit::CharacterMover,
                    public engine::RootMotionListener {
 public:
  static constexpr float kFriendRadius = 50;        // [Units: m] of the friend scan
  static constexpr double kFriendScanPeriod = 0.5;  // [Units: s] scaled time
  static constexpr float kGroundRayLift = 0.1f;     // [Units: m] the ground ray starts this high
  static constexpr float kLookAtTurnRate = 4;       // [Units: 1/s] fraction of the turn per second
  static constexpr int kWanderAreaMask = 1;         // the first navigation area only
  static constexpr float kTipHeight = 1.8f;         // [Units: m] where deathTip is measured

  // --- editor fields and state, in declaration order ---
  float health = 100;
  int maxDamage = 10;                  // exclusive bound of one landed attack's damage
  engine::AudioClipRef roar;           // at the start of each chase
  std::vector<engine::AudioClipRef> attackSounds;  // one at random per landed attack
  float wanderingSpeed = 0.6f;         // [Units: m/s] agent speed while wandering
  float wanderingTimer = 13;           // [Units: s] between wander destinations
  float wanderingRadius = 10;          // [Units: m]
  float attackDistance = 3;            // [Units: m] the attack animation starts below this
  float runSpeed = 0.9f;               // [Units: m/s] agent speed while chasing
  float timerW = 0;                    // [Units: s] since the last wander destination
  engine::Animator* animator = nullptr;
  engine::AudioSource* audioSource = nullptr;
  NPCVision* vision = nullptr;
  bool notRoared = true;
  std::vector<engine::Weak<ZombieEnemy>> friendsList;  // nearby zombies, rebuilt every 0.5 s
  engine::Transform* player = nullptr;  // the template's, else the object tagged "Player"
  bool isWorried = false;
  float m_MovingTurnSpeed = 360;       // [Units: degrees/s per radian of turn] at full forward speed
  float m_StationaryTurnSpeed = 180;   // [Units: degrees/s per radian of turn] standing
  float m_MoveSpeedMultiplier = 1;
  float m_AnimSpeedMultiplier = 1;
  float m_GroundCheckDistance = 0.1f;  // [Units: m]
  bool m_IsGrounded = false;
  float m_TurnAmount = 0;              // [Units: rad]
  float m_ForwardAmount = 0;
  engine::Vec3 m_GroundNormal{0, 0, 0};
  bool is_not_crawling = true;
  missionMenu* mm = nullptr;           // the template's, else the scene's, found at start
  bool lookAtTarget = false;
  bool is_dog = false;
  // Besides those: a groan now and then while alive (twice as often chasing, never over its
  // own roar or strike), and a cry when it dies.
  std::vector<engine::AudioClipRef> groans;  // one at random each time
  float groanInterval = 8;                   // [Units: s] on average between groans [Limit: > 0]
  engine::AudioClipRef deathSound;
  // A hit throws the body back from the shooter for a moment; the legs walk on meanwhile.
  float flinchDegrees = 12;    // [Units: degrees] the deepest lean of a flinch
  float flinchSeconds = 0.3f;  // [Units: s, game time] a whole flinch, out and back
  float flinchTwist = 9;       // [Units: degrees] the shoulders' turn with it, to each side in turn
  // A body killed on its feet is tipped over, away from the shooter, as it goes limp: left to
  // itself a ragdoll on two straight legs can stand.
  float deathTip = 2.5f;       // [Units: m/s] at the height of a grown man's head

  // --- operations ---
  void ApplyHit(int damage) override;
  void FightHit();
  void Move(engine::Vec3 move, bool crouch, bool jump) override;
  void Shout();
  void Roar();
  void Wandering();
  void Death();
  void GetFriendsAround();
  engine::Vec3 RandomNavSphere(engine::Vec3 origin, float dist, int layermask);
  void CheckGroundStatus();
  void ApplyExtraTurnRotation();
  void UpdateAnimator(engine::Vec3 move);

  bool dead() const { return dead_; }
  // [Units: degrees] How far the body leans back from its rest this frame (0 when not flinching).
  float flinch_lean() const { return flinch_lean_; }

  void on_enable() override;
  void start() override;
  void step() override;
  bool on_animation_event(std::string_view operation) override;
  void on_animator_move(engine::Animator& a) override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void look_up();
  engine::Sequence friend_scan();
  float frame_time() const;
  void groan_now_and_then(bool chasing);
  float next_groan_wait();
  void start_flinch();
  void step_flinch();

  bool dead_ = false;
  bool friends_all_worried_ = false;  // every zombie of the last scan has been worried
  std::uint64_t seen_in_scan_ = 0;  // the last friend scan that listed this zombie
  std::vector<engine::SceneObject*> overlap_;  // reused by the friend scan
  std::uint32_t groan_seed_ = 1;
  float groan_in_ = 0;  // [Units: s] to the next groan
  engine::Transform* flinch_body_ = nullptr;  // the child "Body", leaned by a flinch
  engine::Quat flinch_rest_{1, 0, 0, 0};      // its place before any flinch
  engine::Vec3 flinch_rest_at_{0, 0, 0};
  engine::Vec3 flinch_axis_{1, 0, 0};         // in the zombie's own frame
  engine::Vec3 hit_away_{0, 0, 0};            // world direction away from the shooter at the last hit
  float flinch_age_ = -1;                     // [Units: s] since the hit; < 0 not flinching
  float flinch_lean_ = 0;
  float flinch_twist_side_ = 1;               // flips each hit, so a burst reads as a shudder
};

}  // namespace game
