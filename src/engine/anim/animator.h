#pragma once
// The animator component: plays a shared controller on its object. Per frame (AnimatorSystem,
// in the animate stage) each layer advances its state by the frame time × speed, fires the
// events its playhead passed, takes at most one transition, then the layers' poses are written
// to the animated properties (higher layers override lower ones by their weight), root motion is
// handed on and the IK hook runs.
//
// Hooks, found on the animator's object with dynamic_cast:
//   RootMotionListener  receives the frame's root movement instead of the object being moved
//   AnimatorIkListener  sets IK goals after the state update
//   Component::on_animation_event(name)  for clip events
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/math.h"

namespace engine {

namespace detail {
struct AnimatorFetch;
}

class Animator;

class RootMotionListener {
 public:
  virtual ~RootMotionListener() = default;
  // Called after the state update when the animator computed root motion this frame; the
  // movement is in Animator::delta_position() / delta_rotation().
  virtual void on_animator_move(Animator& animator) = 0;
};

class AnimatorIkListener {
 public:
  virtual ~AnimatorIkListener() = default;
  // Called once a frame after the state update; sets the animator's IK goals.
  virtual void on_animator_ik(Animator& animator, int layer) = 0;
};

enum class IkGoal { left_hand, right_hand };

// What an animator does while the camera cannot see it.
enum class AnimatorCulling {
  always_animate,  // everything, always
  pose_when_seen,  // states, events and root motion run; the pose is written only when seen
};

enum class AnimatorUpdateMode {
  scaled,    // game time: stands still at time scale 0
  unscaled,  // real time, for panels that animate while the game is frozen
};

class Animator final : public Cloneable<Animator> {
 public:
  // Passed as normalized_time to play(): keep a state that is already playing as it is.
  static constexpr float kKeepIfPlaying = -std::numeric_limits<float>::infinity();

  ControllerRef controller;           // shared, never edited; swapping it restarts playback
  float speed = 1;                    // [Limit: >= 0] playback speed of every layer
  AnimatorUpdateMode update_mode = AnimatorUpdateMode::scaled;
  // Without a RootMotionListener on the object, move the object by the clips' root motion.
  bool apply_root_motion = false;
  // Seen means: a sphere of `cull_radius` around the object is in the main camera's view and
  // nearer than its far plane (and than full fog). A crowd mostly out of view then costs little.
  AnimatorCulling culling = AnimatorCulling::always_animate;
  float cull_radius = 2;  // [Units: m]
  // Keep the playback state and parameters while the object is inactive; otherwise they
  // return to the controller's defaults when it is deactivated.
  bool keep_state_on_disable = false;

  Animator() = default;
  Animator(const Animator& other);

  // --- parameters (unknown names are logged once and ignored) ---
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;
  void set_float(std::string_view name, float value);
  // Moves the float toward `value` with a critically damped spring that takes about
  // `damp_time` seconds, over a frame of `dt` seconds.
  void set_float(std::string_view name, float value, float damp_time, float dt);
  float get_float(std::string_view name) const;
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool has_parameter(std::string_view name) const;

  // --- states ---
  // Switches `layer` to the named state at once, cancelling any crossfade. layer −1: the first
  // layer that has the state. normalized_time: where to start (0 the beginning, restarting a
  // state that is playing); kKeepIfPlaying leaves a state that is already current running.
  // An unknown state is logged and changes nothing.
  void play(std::string_view state, int layer = -1, float normalized_time = kKeepIfPlaying);
  // Starts a crossfade of `duration` seconds to the named state.
  void cross_fade(std::string_view state, float duration, int layer = -1, float normalized_time = 0);
  // The current state (the source while a crossfade runs); "" without a controller.
  std::string_view current_state_name(int layer = 0) const;
  bool is_in_state(int layer, std::string_view state) const { return current_state_name(layer) == state; }
  // Seconds since the current state began × its speed, divided by its length. Keeps growing
  // past 1 on a state that does not loop; a state with no clip reads 1 once it has advanced.
  float normalized_time(int layer = 0) const;
  bool in_transition(int layer = 0) const;
  std::string_view next_state_name(int layer = 0) const;  // "" when not crossfading

  int layer_count() const;
  float layer_weight(int layer) const;
  void set_layer_weight(int layer, float weight);  // [Limit: 0..1] layer 0 is always 1

  // --- root motion of the last update, in world space ---
  Vec3 delta_position() const { return delta_position_; }
  Quat delta_rotation() const;

  // --- IK goals, set by an AnimatorIkListener; read by whatever poses the character ---
  void set_ik_position(IkGoal g, Vec3 world) { ik_[index(g)].position = world; }
  void set_ik_rotation(IkGoal g, Quat world) { ik_[index(g)].rotation = world; }
  void set_ik_position_weight(IkGoal g, float w) { ik_[index(g)].position_weight = clamp01(w); }
  void set_ik_rotation_weight(IkGoal g, float w) { ik_[index(g)].rotation_weight = clamp01(w); }
  Vec3 ik_position(IkGoal g) const { return ik_[index(g)].position; }
  Quat ik_rotation(IkGoal g) const { return ik_[index(g)].rotation; }
  float ik_position_weight(IkGoal g) const { return ik_[index(g)].position_weight; }
  float ik_rotation_weight(IkGoal g) const { return ik_[index(g)].rotation_weight; }
  void set_look_at_position(Vec3 world) { look_at_position_ = world; }
  void set_look_at_weight(float w) { look_at_weight_ = clamp01(w); }
  Vec3 look_at_position() const { return look_at_position_; }
  float look_at_weight() const { return look_at_weight_; }

  // Advances by `dt` seconds of the animator's clock (the system passes scaled or unscaled
  // frame time by update_mode). Tests may call it directly.
  // `pose` false skips writing the pose (the culled case).
  void update(float dt, bool pose = true);
  // Puts every layer back in its default state and every parameter at its default.
  void rebind();

  void on_enable() override;
  void on_disable() override;

 private:
  friend class AnimatorSystem;
  friend struct detail::AnimatorFetch;  // the system's look-ahead, which knows the field order below

  struct Param {
    float value = 0;      // floats; bools and triggers as 0 / 1
    float velocity = 0;   // of the damping spring
  };
  struct Playing {
    int state = -1;
    double norm = 0;        // normalised time: passes of the state's clip since it began
    bool fresh = true;      // events at the very start are still due
  };
  struct LayerRun {
    Playing current;
    Playing next;           // the crossfade's destination, when fading
    double prev_norm = 0;   // current.norm before this update's advance
    float fade_elapsed = 0;
    float fade_duration = 0;
    bool fading = false;
    float weight = 1;
  };
  struct Ik {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float position_weight = 0;
    float rotation_weight = 0;
  };
  struct Accum {
    Vec4 sum{0, 0, 0, 0};
    float weight = 0;
  };
  // One clip a state plays, with its share of the state's weight.
  struct ClipShare {
    const AnimationClip* clip;
    float weight;
    std::size_t index;  // into the compiled state's track_bindings
  };
  // A state plays one clip, or two neighbours of a blend.
  struct Shares {
    ClipShare items[2];
    int count = 0;
    const ClipShare* begin() const { return items; }
    const ClipShare* end() const { return items + count; }
    void add(const AnimationClip* clip, float weight, std::size_t index) { items[count++] = {clip, weight, index}; }
  };
  // Where a handle's object lay when it was made: only fetched ahead, never read through.
  struct Hint {
    const void* at = nullptr;
  };
  // A component of the object that listens for root motion, IK or both.
  struct Hook {
    Weak<Component> component;
    RootMotionListener* root = nullptr;
    AnimatorIkListener* ik = nullptr;
    Hint hint;
  };
  // The hooks on the object, in component order, found again only when its components change.
  struct Hooks {
    std::size_t component_count = static_cast<std::size_t>(-1);
    std::vector<Hook> list;
  };
  // An animated object, found by its path on first use.
  struct Target {
    Weak<SceneObject> object;
    Hint hint;          // at its transform
    char resolved = 0;  // 0 not looked for, 1 looked for and missing, 2 found
  };

  static int index(IkGoal g) { return g == IkGoal::left_hand ? 0 : 1; }
  bool bind() const;  // false without a usable controller
  int param(std::string_view name) const;
  void warn_once(const std::string& what) const;
  const State& state_def(int layer, int state) const;
  const AnimatorController::CompiledState& compiled_state(int layer, int state) const;
  Shares clip_shares(const State& s, const AnimatorController::CompiledState& cs) const;
  void refresh_hooks();
  static double state_length(const State& s, const Shares& shares);
  float state_speed(const State& s, const AnimatorController::CompiledState& cs) const;
  void advance(int layer, Playing& p, double dt, bool events, float root_weight);
  bool try_transitions(int layer, LayerRun& run, double prev_norm);
  bool conditions_hold(const std::vector<AnimatorController::CompiledCondition>& conds) const;
  void consume_triggers(const std::vector<AnimatorController::CompiledCondition>& conds);
  void start(LayerRun& run, int layer, int state, float normalized, float fade) const;
  void sample_into(int layer, const Playing& p, float weight);
  void write_pose();
  SceneObject* target(int binding) const;
  void dispatch_events();
  void hand_on_root_motion();

  // What every update reads or writes comes first, beside the settings above, up to and with
  // delta_yaw_: a crowd's animators then cost few cache lines each. The system fetches that span
  // ahead; detail/animator_fetch.cpp checks the order at compile time.
  mutable const AnimatorController* bound_to_ = nullptr;
  mutable std::vector<LayerRun> layers_;
  mutable std::vector<Param> params_;
  Hooks hooks_;
  std::vector<std::string> pending_events_;
  Vec3 root_local_{0, 0, 0};
  float root_yaw_ = 0;
  bool root_present_ = false;
  bool delta_turns_ = false;
  bool posed_ = false;  // the last update wrote the pose: the next one likely will too
  Vec3 delta_position_{0, 0, 0};
  float delta_yaw_ = 0;  // [Units: degrees] the turn of the last update
  // Used only when the pose is written.
  mutable std::vector<Target> targets_;
  std::vector<Accum> pose_, layer_pose_;
  // Seldom used.
  mutable ControllerRef bound_ref_;     // keeps the bound controller alive
  mutable std::vector<std::string> warned_;
  Ik ik_[2];
  Vec3 look_at_position_{0, 0, 0};
  float look_at_weight_ = 0;
};

}  // namespace engine
