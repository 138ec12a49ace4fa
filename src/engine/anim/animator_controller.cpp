/*
 * Builds an animator controller through chained calls and turns its names into indices for
 * playback. The add functions only append authored data, and names are not checked at that point,
 * so a transition may name a state that is added later. The first call to compiled() runs the
 * Compiler over the whole controller, resolving states, parameters and animated properties to
 * integers and logging names it cannot resolve. The result is kept and reused, and it points back
 * into the authored transitions, so the controller should be complete, and those transitions stay
 * in place, from then on.
 */
#include "engine/anim/animator_controller.h"

#include "engine/util/log.h"

namespace engine {

// Each call appends another condition, whereas at_exit_time() and over() overwrite their earlier
// value.
Transition& Transition::when(std::string parameter, Condition::Mode mode, float threshold) {
  conditions.push_back({std::move(parameter), mode, threshold});
  return *this;
}

Transition& Transition::at_exit_time(float normalised) {
  has_exit_time = true;
  exit_time = normalised;
  return *this;
}

Transition& Transition::over(float seconds) {
  duration = seconds;
  return *this;
}

Transition& State::add_transition(std::string to) {
  transitions.push_back({});
  transitions.back().to = std::move(to);
  return transitions.back();
}

State& AnimatorLayer::add_state(std::string state_name, ClipRef clip) {
  states.push_back({});
  states.back().name = std::move(state_name);
  states.back().clip = std::move(clip);
  return states.back();
}

Transition& AnimatorLayer::add_any_state_transition(std::string to) {
  any_state.push_back({});
  any_state.back().to = std::move(to);
  return any_state.back();
}

const State* AnimatorLayer::find(std::string_view state_name) const {
  for (const State& s : states)
    if (s.name == state_name) return &s;
  return nullptr;
}

AnimatorController& AnimatorController::add_bool(std::string param, bool default_value) {
  // The last two values are the float and the bool default; the one that does not apply stays 0 or
  // false.
  parameters.push_back({std::move(param), ParamType::boolean, 0, default_value});
  return *this;
}

AnimatorController& AnimatorController::add_float(std::string param, float default_value) {
  parameters.push_back({std::move(param), ParamType::floating, default_value, false});
  return *this;
}

AnimatorController& AnimatorController::add_trigger(std::string param) {
  parameters.push_back({std::move(param), ParamType::trigger, 0, false});
  return *this;
}

AnimatorLayer& AnimatorController::add_layer(std::string layer_name, float default_weight) {
  layers.push_back({});
  layers.back().name = std::move(layer_name);
  layers.back().default_weight = default_weight;
  return layers.back();
}

namespace {

class Compiler {
 public:
  Compiler(const AnimatorController& c, AnimatorController::Compiled& out) : c_(c), out_(out) {}

  void run() {
    // parameter_index() returns the first match, so a differing index reveals a repeat: with the
    // same name at 0 and 2, i = 2 gets 0 and warns. The repeat keeps its slot, so later indices do
    // not shift.
    for (std::size_t i = 0; i < c_.parameters.size(); ++i)
      if (param(c_.parameters[i].name) != static_cast<int>(i))
        warn("parameter '" + c_.parameters[i].name + "' is declared twice; the first one counts");
    out_.layers.resize(c_.layers.size());
    for (std::size_t l = 0; l < c_.layers.size(); ++l) layer(c_.layers[l], out_.layers[l]);
  }

 private:
  void warn(const std::string& what) { log::warning("Animator controller '" + c_.name + "': " + what); }

  int param(const std::string& name) { return c_.parameter_index(name); }

  // Gives each distinct path and property pair one index, shared by all layers, states and clips
  // of the controller. The first track gets 0, a different one 1, and a later track matching the
  // first gets 0 again.
  int binding(const Track& t) {
    for (std::size_t i = 0; i < out_.bindings.size(); ++i)
      if (out_.bindings[i].path == t.path && out_.bindings[i].property == t.property) return static_cast<int>(i);
    out_.bindings.push_back({t.path, t.property});
    return static_cast<int>(out_.bindings.size()) - 1;
  }

  AnimatorController::CompiledTransition transition(const AnimatorLayer& layer, const Transition& t) {
    AnimatorController::CompiledTransition ct;
    ct.source = &t;
    for (std::size_t s = 0; s < layer.states.size(); ++s)
      if (layer.states[s].name == t.to) ct.to = static_cast<int>(s);
    if (ct.to < 0) warn("transition to unknown state '" + t.to + "' in layer '" + layer.name + "' never fires");
    for (const Condition& cond : t.conditions) {
      const int p = param(cond.parameter);
      if (p < 0) {
        warn("transition to '" + t.to + "' tests unknown parameter '" + cond.parameter + "' and never fires");
        // The unresolved condition is dropped below, so the target is invalidated too; otherwise
        // the transition would be left with fewer conditions than authored. The loop goes on so
        // that further unknown parameters are also reported.
        ct.to = -1;
        continue;
      }
      ct.conditions.push_back({p, cond.mode, cond.threshold});
    }
    return ct;
  }

  void layer(const AnimatorLayer& src, AnimatorController::CompiledLayer& dst) {
    // An empty layer gets -1, and an unknown default name leaves this value as it is.
    dst.default_state = src.states.empty() ? -1 : 0;
    if (!src.default_state.empty()) {
      bool found = false;
      for (std::size_t s = 0; s < src.states.size(); ++s)
        if (src.states[s].name == src.default_state) {
          dst.default_state = static_cast<int>(s);
          found = true;
        }
      if (!found) warn("default state '" + src.default_state + "' of layer '" + src.name + "' is unknown; using the first");
    }
    for (const Transition& t : src.any_state) dst.any_state.push_back(transition(src, t));
    dst.states.resize(src.states.size());
    for (std::size_t s = 0; s < src.states.size(); ++s) {
      const State& st = src.states[s];
      auto& cs = dst.states[s];
      for (const Transition& t : st.transitions) cs.transitions.push_back(transition(src, t));
      if (!st.speed_parameter.empty()) {
        cs.speed_parameter = param(st.speed_parameter);
        if (cs.speed_parameter < 0) warn("state '" + st.name + "' uses unknown speed parameter '" + st.speed_parameter + "'");
      }
      std::vector<const AnimationClip*> clips;
      // Blend entries take precedence: the state's own clip is ignored when there are any.
      if (!st.blend.entries.empty()) {
        cs.blend_parameter = param(st.blend.parameter);
        if (cs.blend_parameter < 0) warn("blend of state '" + st.name + "' uses unknown parameter '" + st.blend.parameter + "'");
        for (const BlendEntry& e : st.blend.entries) clips.push_back(e.clip.get());
      } else if (st.clip) {
        clips.push_back(st.clip.get());
      }
      for (const AnimationClip* clip : clips) {
        // A null clip still adds an empty list, keeping track_bindings aligned with the blend
        // entries: for A, null, B, index 2 is B's. Within a list, element i belongs to the clip's
        // track i.
        std::vector<int> b;
        if (clip)
          for (const Track& t : clip->tracks) b.push_back(binding(t));
        cs.track_bindings.push_back(std::move(b));
      }
    }
  }

  const AnimatorController& c_;
  AnimatorController::Compiled& out_;
};

}  // namespace

const AnimatorController::Compiled& AnimatorController::compiled() const {
  if (!compiled_) {
    auto c = std::make_shared<Compiled>();
    Compiler(*this, *c).run();
    // Stored only once compilation has finished, so an exception on the way leaves the cache empty
    // and the next call starts again.
    compiled_ = std::move(c);
  }
  return *compiled_;
}

int AnimatorController::parameter_index(std::string_view param) const {
  // Controllers have a handful of parameters: a scan beats hashing a temporary string.
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == param) return static_cast<int>(i);
  return -1;
}

int AnimatorController::state_index(int layer, std::string_view state_name) const {
  // A layer of -1 is simply out of range here, not a request to search every layer.
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t s = 0; s < states.size(); ++s)
    if (states[s].name == state_name) return static_cast<int>(s);
  return -1;
}

}  // namespace engine
