#pragma once
// An animator controller: parameters and layers of states joined by transitions. It is shared,
// unchanged, by every animator that uses it (each animator keeps its own playback state), so
// fill it in full before the first animator plays it.
//
//   auto c = std::make_shared<AnimatorController>();
//   c->add_bool("fadeout");
//   auto& base = c->add_layer("Base");
//   base.add_state("idle", idle_clip).add_transition("fadeout").when("fadeout", Condition::is_true);
//   base.add_state("fadeout", fade_clip).add_transition("endfadeout").at_exit_time(1);
//   base.add_state("endfadeout");
//
// The first state of a layer is where it starts unless default_state names another.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class ParamType { floating, boolean, trigger };

struct ParameterDef {
  std::string name;
  ParamType type = ParamType::boolean;
  float default_float = 0;
  bool default_bool = false;
};

struct Condition {
  enum Mode { is_true, is_false, greater, less, trigger_set };
  std::string parameter;
  Mode mode = is_true;
  float threshold = 0;  // for greater / less
};

struct Transition {
  std::string to;                     // the destination state's name (same layer)
  std::vector<Condition> conditions;  // all must hold
  bool has_exit_time = false;
  // [Limit: >= 0] normalised time of the source state at which the transition may fire. Below
  // 1 on a looping state it may fire once per loop at that fraction.
  float exit_time = 1;
  float duration = 0;                 // [Units: s] crossfade; 0 switches at once
  float offset = 0;                   // [Limit: 0..1] normalised start time in the destination
  bool can_transition_to_self = false;  // any-state transitions only

  Transition& when(std::string parameter, Condition::Mode mode, float threshold = 0);
  Transition& at_exit_time(float normalised = 1);
  Transition& over(float seconds);
};

// Blends clips by a float parameter (a walk that speeds into a run). Entries in rising threshold
// order; the two around the parameter's value share the weight.
struct BlendEntry {
  float threshold = 0;
  ClipRef clip;
  float speed = 1;
};
struct BlendTree {
  std::string parameter;
  std::vector<BlendEntry> entries;
};

struct State {
  std::string name;
  ClipRef clip;                       // null (and no blend): the state holds, animating nothing
  BlendTree blend;                    // used instead of `clip` when it has entries
  float speed = 1;                    // [Limit: >= 0]
  std::string speed_parameter;        // optional float parameter multiplying `speed`
  std::vector<Transition> transitions;

  Transition& add_transition(std::string to);
};

struct AnimatorLayer {
  std::string name;
  float default_weight = 1;           // [Limit: 0..1] layer 0 always plays at weight 1
  std::string default_state;          // "" the first state
  std::vector<State> states;
  std::vector<Transition> any_state;  // checked before the current state's own transitions

  State& add_state(std::string state_name, ClipRef clip = nullptr);
  Transition& add_any_state_transition(std::string to);
  const State* find(std::string_view state_name) const;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<ParameterDef> parameters;
  std::vector<AnimatorLayer> layers;

  AnimatorController& add_bool(std::string param, bool default_value = false);
  AnimatorController& add_float(std::string param, float default_value = 0);
  AnimatorController& add_trigger(std::string param);
  AnimatorLayer& add_layer(std::string layer_name, float default_weight = 1);

  // --- resolved form, built on first use and checked once (bad names are logged and ignored) ---
  struct CompiledCondition {
    int parameter = -1;
    Condition::Mode mode = Condition::is_true;
    float threshold = 0;
  };
  struct CompiledTransition {
    int to = -1;
    std::vector<CompiledCondition> conditions;
    const Transition* source = nullptr;
  };
  struct CompiledState {
    std::vector<CompiledTransition> transitions;
    int speed_parameter = -1;
    int blend_parameter = -1;
    // For each clip the state plays (its clip, or each blend entry), the binding of each track.
    std::vector<std::vector<int>> track_bindings;
  };
  struct CompiledLayer {
    int default_state = -1;
    std::vector<CompiledState> states;
    std::vector<CompiledTransition> any_state;
  };
  struct Binding {
    std::string path;
    AnimProperty property;
  };
  struct Compiled {
    std::vector<CompiledLayer> layers;
    std::vector<Binding> bindings;  // every distinct (path, property) any clip animates
  };
  const Compiled& compiled() const;
  int parameter_index(std::string_view param) const;
  int state_index(int layer, std::string_view state_name) const;

 private:
  mutable std::shared_ptr<const Compiled> compiled_;
};

using ControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace engine
