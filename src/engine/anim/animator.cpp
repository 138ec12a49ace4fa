/*
 * Plays the states of a controller on an object and its children. An update moves the playheads of
 * each layer, blends their clips into one pose and writes it, then takes transitions, runs the
 * clip events passed on the way and hands on the root motion. A playhead is kept in normalised
 * time, where 1 is one pass of the state. Parameters, layers and targets are set up by bind(),
 * which most public calls go through first, so parameters can be set before the first update.
 * Their indices follow the compiled controller and mean nothing for another one.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animated_property.h"
#include "engine/anim/animator_system.h"
#include "engine/anim/detail/animator_fetch.h"
#include "engine/core/engine.h"
#include "engine/util/log.h"

namespace engine {

namespace {

constexpr double kEpsilon = 1e-6;     // normalised time; absorbs sums of frame times
constexpr int kMaxPassesPerFrame = 16;  // events of a looping clip in one (huge) frame

bool is_true(float v) { return v != 0; }

// Root placement over a clip, counting whole passes of a looping clip. The placements at the
// clip's start and end are sampled once for the two times a frame asks about.
class RootPath {
 public:
  explicit RootPath(const AnimationClip& clip) : clip_(clip), len_(clip.duration()) {
    if (!moves()) return;
    start_ = clip.sample_root(0);
    end_ = clip.sample_root(static_cast<float>(len_));
  }

  // At clip time `t` from the start of the first pass.
  void at(double t, Vec3& pos, float& yaw) const {
    if (!moves()) {
      pos = {0, 0, 0};
      yaw = 0;
      return;
    }
    double passes = 0;
    // A clip that does not loop stays at its end, so its movement stops there.
    double within = std::min(t, len_);
    if (clip_.looping) {
      passes = std::floor(t / len_);
      within = t - passes * len_;
    }
    const RootKey r = clip_.sample_root(static_cast<float>(within));
    // Whole passes add the full travel of the clip, so the path goes on where a loop wraps and
    // does not jump back. For a steady 3 m over 2 s, t = 5 is 2 passes and 1 s: 6 + 1.5 = 7.5 m.
    pos = r.position + (end_.position - start_.position) * static_cast<float>(passes);
    yaw = r.yaw + (end_.yaw - start_.yaw) * static_cast<float>(passes);
  }

 private:
  bool moves() const { return !clip_.root_motion.empty() && len_ > 0; }

  // Held by reference, so a RootPath must not outlive its clip.
  const AnimationClip& clip_;
  double len_;
  RootKey start_, end_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

Animator::Animator(const Animator& other)
    : Cloneable<Animator>(other),
      controller(other.controller),
      speed(other.speed),
      update_mode(other.update_mode),
      apply_root_motion(other.apply_root_motion),
      culling(other.culling),
      cull_radius(other.cull_radius),
      keep_state_on_disable(other.keep_state_on_disable) {}

void Animator::on_enable() {
  if (Engine* e = engine()) e->system<AnimatorSystem>().add(*this);
}

void Animator::on_disable() {
  if (Engine* e = engine())
    if (auto* s = e->find_system<AnimatorSystem>()) s->remove(*this);
  if (!keep_state_on_disable) bound_to_ = nullptr;  // back to the defaults when next used
}

// Called at the head of most public methods, the const ones too, so what it fills has to be
// changeable from a const method. It returns at once while the same controller is bound; a
// different one resets parameters, layers and targets.
bool Animator::bind() const {
  if (!controller) {
    bound_to_ = nullptr;
    bound_ref_.reset();
    return false;
  }
  if (bound_to_ == controller.get()) return true;
  bound_ref_ = controller;
  bound_to_ = controller.get();
  const AnimatorController& c = *controller;
  const auto& compiled = c.compiled();
  params_.assign(c.parameters.size(), {});
  for (std::size_t i = 0; i < c.parameters.size(); ++i) {
    const ParameterDef& d = c.parameters[i];
    // Each type is kept as a float, with 1 and 0 for true and false. Triggers take the boolean
    // default.
    params_[i].value = d.type == ParamType::floating ? d.default_float : (d.default_bool ? 1.0f : 0.0f);
  }
  layers_.assign(c.layers.size(), {});
  for (std::size_t l = 0; l < c.layers.size(); ++l) {
    // The base layer is at full weight whatever its default says, since the layers above blend
    // over it.
    layers_[l].weight = l == 0 ? 1.0f : clamp01(c.layers[l].default_weight);
    layers_[l].current.state = compiled.layers[l].default_state;
  }
  targets_.assign(compiled.bindings.size(), {});
  return true;
}

// Throws away the whole run: parameters return to their defaults, layers to their default states,
// and children are looked up again, including those not found before.
void Animator::rebind() {
  bound_to_ = nullptr;
  bind();
}

void Animator::warn_once(const std::string& what) const {
  // The same faulty call may come every frame, so a message already given is not repeated. The
  // list is not cleared by bind(), so this holds across controllers as well.
  if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
  warned_.push_back(what);
  log::warning("Animator on '" + object().name + "': " + what);
}

// Gives the index into params_, or -1 after a warning. Callers test for a negative index, so a
// wrong name does nothing when set and reads as 0 or false.
int Animator::param(std::string_view name) const {
  if (!bind()) {
    warn_once("no controller, parameter '" + std::string(name) + "' ignored");
    return -1;
  }
  const int i = controller->parameter_index(name);
  if (i < 0) warn_once("unknown parameter '" + std::string(name) + "' ignored");
  return i;
}

// ---------------------------------------------------------------------------------------------
// Parameters

void Animator::set_bool(std::string_view name, bool value) {
  if (int i = param(name); i >= 0) params_[static_cast<std::size_t>(i)].value = value ? 1.0f : 0.0f;
}

bool Animator::get_bool(std::string_view name) const {
  const int i = param(name);
  return i >= 0 && is_true(params_[static_cast<std::size_t>(i)].value);
}

void Animator::set_float(std::string_view name, float value) {
  if (int i = param(name); i >= 0) {
    params_[static_cast<std::size_t>(i)].value = value;
    // Otherwise a later damped call would carry on with the speed of a movement this value has
    // replaced.
    params_[static_cast<std::size_t>(i)].velocity = 0;
  }
}

void Animator::set_float(std::string_view name, float value, float damp_time, float dt) {
  const int i = param(name);
  if (i < 0) return;
  Param& p = params_[static_cast<std::size_t>(i)];
  if (damp_time <= 0) {
    p.value = value;
    p.velocity = 0;
    return;
  }
  // Without time there is no movement, and the value and its velocity stay as they are.
  if (dt <= 0) return;
  // A critically damped spring: no overshoot, about damp_time to settle, exact for any dt.
  const float omega = 2.0f / damp_time;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = p.value - value;
  const float temp = (p.velocity + omega * change) * dt;
  p.velocity = (p.velocity - omega * temp) * decay;
  // From rest at 0 towards 1 with damp_time 0.2 and dt 0.1, omega is 10 and x is 1. Then change
  // and temp are both -1, so out is 1 - 2 * 0.368 = 0.26, and the velocity kept for the next call
  // is 3.68.
  float out = value + (change + temp) * decay;
  // p.value is still the old value here, which tells from which side the target is approached; it
  // must not be overwritten before this test.
  if ((value - p.value > 0) == (out > value)) {  // would pass the target: stop on it
    out = value;
    p.velocity = 0;
  }
  p.value = out;
}

float Animator::get_float(std::string_view name) const {
  const int i = param(name);
  return i >= 0 ? params_[static_cast<std::size_t>(i)].value : 0.0f;
}

// A trigger is a boolean that the transition using it clears. Until one does, or reset_trigger is
// called, it stays set, so it can be raised ahead of the state that waits for it.
void Animator::set_trigger(std::string_view name) { set_bool(name, true); }
void Animator::reset_trigger(std::string_view name) { set_bool(name, false); }

// Asks the controller directly, so an unknown name gives no warning here.
bool Animator::has_parameter(std::string_view name) const {
  return controller && controller->parameter_index(name) >= 0;
}

// ---------------------------------------------------------------------------------------------
// States

const State& Animator::state_def(int layer, int state) const {
  return controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

const AnimatorController::CompiledState& Animator::compiled_state(int layer, int state) const {
  return controller->compiled().layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

// Says which clips a state plays now and how much each counts: one clip at full weight, or the two
// blend entries on either side of the parameter. The index is the entry's place in the blend and
// leads to its speed and its track bindings. A blend entry without a clip is passed on as null, so
// users of the shares have to test for it.
Animator::Shares Animator::clip_shares(const State& s, const AnimatorController::CompiledState& cs) const {
  Shares out;
  if (s.blend.entries.empty()) {
    if (s.clip) out.add(s.clip.get(), 1.0f, 0);
    return out;
  }
  const float v = cs.blend_parameter >= 0 ? params_[static_cast<std::size_t>(cs.blend_parameter)].value : 0.0f;
  const auto& e = s.blend.entries;
  if (v <= e.front().threshold || e.size() == 1) {
    out.add(e.front().clip.get(), 1.0f, 0);
    return out;
  }
  if (v >= e.back().threshold) {
    out.add(e.back().clip.get(), 1.0f, e.size() - 1);
    return out;
  }
  for (std::size_t i = 0; i + 1 < e.size(); ++i) {
    // Needs thresholds in rising order. With 0, 2 and 6, a value of 3 passes the first pair and
    // falls in the second: f = (3 - 2) / 4, so the middle entry gets 0.75 and the last 0.25.
    if (v > e[i + 1].threshold) continue;
    const float span = e[i + 1].threshold - e[i].threshold;
    const float f = span > 0 ? (v - e[i].threshold) / span : 1.0f;
    out.add(e[i].clip.get(), 1 - f, i);
    out.add(e[i + 1].clip.get(), f, i + 1);
    break;
  }
  return out;
}

// For a blend this is the weighted mean of the entries' lengths, each at its own speed: half of a
// 1 s walk and half of a 0.6 s run make 0.8 s. The blended clips share one normalised time, so
// they stay in step with each other. An entry with a speed of 0 or less adds nothing.
double Animator::state_length(const State& s, const Shares& shares) {
  if (s.blend.entries.empty()) return s.clip ? s.clip->duration() : 0.0;
  double len = 0;
  for (const ClipShare& c : shares) {
    const float entry_speed = s.blend.entries[c.index].speed;
    if (c.clip && entry_speed > 0) len += c.weight * c.clip->duration() / entry_speed;
  }
  return len;
}

float Animator::state_speed(const State& s, const AnimatorController::CompiledState& cs) const {
  // Negative speeds count as 0: a state can stand still but does not run backwards.
  float k = std::max(0.0f, s.speed);
  if (cs.speed_parameter >= 0) k *= std::max(0.0f, params_[static_cast<std::size_t>(cs.speed_parameter)].value);
  return k;
}

// With a fade the new state goes into `next` beside the current one; without, it replaces the
// current one and ends a fade under way. A fade started during another takes over `next` and
// begins again from the current state at full weight.
void Animator::start(LayerRun& run, int layer, int state, float normalized, float fade) const {
  Playing p;
  p.state = state;
  p.norm = std::max(0.0f, normalized);
  // Marks a playhead that has not moved yet, so that advance() also takes in events lying exactly
  // at its starting time.
  p.fresh = true;
  (void)layer;
  if (fade > 0) {
    run.next = p;
    run.fading = true;
    run.fade_elapsed = 0;
    run.fade_duration = fade;
  } else {
    run.current = p;
    run.fading = false;
  }
}

void Animator::play(std::string_view state, int layer, float normalized_time) {
  if (!bind()) {
    warn_once("no controller, cannot play '" + std::string(state) + "'");
    return;
  }
  const int n = static_cast<int>(layers_.size());
  int l = layer, s = -1;
  if (layer < 0) {
    for (l = 0; l < n && s < 0; ++l) s = controller->state_index(l, state);
    // The loop steps l once more before it sees that s was found, so this goes back to the
    // matching layer. If nothing matched, l is not used.
    --l;
  } else if (layer < n) {
    s = controller->state_index(layer, state);
  }
  if (s < 0) {
    warn_once("no state '" + std::string(state) + "' to play");
    return;
  }
  LayerRun& run = layers_[static_cast<std::size_t>(l)];
  // In a fade the state being faded to counts as the one playing. Asking for the one fading out
  // therefore cuts back to it from its start.
  if (normalized_time == kKeepIfPlaying) {
    if (!run.fading && run.current.state == s) return;
    if (run.fading && run.next.state == s) return;
    normalized_time = 0;
  }
  start(run, l, s, normalized_time, 0);
}

// Looks for the state as play() does, but a duration above 0 blends into it; with 0 or less,
// start() cuts to it.
void Animator::cross_fade(std::string_view state, float duration, int layer, float normalized_time) {
  if (!bind()) return;
  const int n = static_cast<int>(layers_.size());
  int l = layer < 0 ? 0 : layer, s = -1;
  if (layer < 0) {
    for (l = 0; l < n && s < 0; ++l) s = controller->state_index(l, state);
    --l;
  } else if (layer < n) {
    s = controller->state_index(layer, state);
  }
  if (s < 0) {
    warn_once("no state '" + std::string(state) + "' to fade to");
    return;
  }
  start(layers_[static_cast<std::size_t>(l)], l, s, normalized_time, duration);
}

// During a fade this is still the state being left; next_state_name() gives the other. The text
// belongs to the controller, so the view is good only as long as that is.
std::string_view Animator::current_state_name(int layer) const {
  if (!bind() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const int s = layers_[static_cast<std::size_t>(layer)].current.state;
  return s < 0 ? std::string_view{} : std::string_view(state_def(layer, s).name);
}

std::string_view Animator::next_state_name(int layer) const {
  if (!bind() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  if (!run.fading || run.next.state < 0) return {};
  return state_def(layer, run.next.state).name;
}

// Goes on counting past 1: 2.25 is a quarter into the third pass of a looping state.
float Animator::normalized_time(int layer) const {
  if (!bind() || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return static_cast<float>(layers_[static_cast<std::size_t>(layer)].current.norm);
}

bool Animator::in_transition(int layer) const {
  return bind() && layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[static_cast<std::size_t>(layer)].fading;
}

int Animator::layer_count() const { return bind() ? static_cast<int>(layers_.size()) : 0; }

float Animator::layer_weight(int layer) const {
  if (!bind() || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::set_layer_weight(int layer, float weight) {
  if (!bind() || layer <= 0 || layer >= static_cast<int>(layers_.size())) return;  // layer 0 stays 1
  layers_[static_cast<std::size_t>(layer)].weight = clamp01(weight);
}

// ---------------------------------------------------------------------------------------------
// The update

void Animator::advance(int layer, Playing& p, double dt, bool events, float root_weight) {
  // Moves one playhead by dt, which already includes the animator's speed, and gathers what it
  // passes: event names into pending_events_ and movement into the root sums. Nothing is called
  // from here, so the layers can be advanced without handlers changing them midway.
  if (p.state < 0) return;
  const State& s = state_def(layer, p.state);
  const AnimatorController::CompiledState& cs = compiled_state(layer, p.state);
  // The blend weights cannot change within the step: one look at them serves length and clips.
  const Shares shares = clip_shares(s, cs);
  const double len = state_length(s, shares);
  const double n0 = p.norm;
  const bool fresh = p.fresh;
  p.fresh = false;
  if (len <= 0) {
    // A state without a clip: it has "played through" as soon as time moves.
    if (dt > 0) p.norm = std::max(p.norm + dt, 1.0);
    return;
  }
  // A step of 0.1 s in a state 0.8 s long, at speed 1, moves the playhead by 0.125.
  const double n1 = n0 + dt * state_speed(s, cs) / len;
  p.norm = n1;

  // Only the heaviest clip of a blend gives events, so a walk blended with a run does not sound
  // each footstep twice. On equal weights the earlier entry leads.
  const ClipShare* lead = nullptr;
  for (const ClipShare& c : shares)
    if (c.clip && (!lead || c.weight > lead->weight)) lead = &c;
  if (!lead) return;

  if (events && !lead->clip->events.empty()) {
    const AnimationClip& clip = *lead->clip;
    const double cl = clip.duration();
    const double t0 = n0 * cl, t1 = n1 * cl;
    if (cl <= 0) {
      // A clip without length has no time to pass, so its events run once, when the state is
      // entered.
      if (fresh)
        for (const auto& e : clip.events) pending_events_.push_back(e.name);
    } else {
      // The passes touched by this step are gone through one by one. For a looping 1 s clip going
      // from 0.9 to 1.2, an event at 0.1 is missed in pass 0 and met at 1.1 in pass 1, so it is
      // queued once.
      const long first = clip.looping ? static_cast<long>(std::floor(t0 / cl)) : 0;
      const long last = clip.looping ? std::min(static_cast<long>(std::floor(t1 / cl)), first + kMaxPassesPerFrame) : 0;
      for (long k = first; k <= last; ++k)
        for (const auto& e : clip.events) {
          const double at = static_cast<double>(k) * cl + e.time;
          // A new playhead includes its starting time, so an event at 0 runs on entry. Later steps
          // leave t0 out, because the step before ended there and has taken it.
          if ((fresh ? at >= t0 - kEpsilon : at > t0) && at <= t1 + kEpsilon * cl) pending_events_.push_back(e.name);
        }
    }
  }

  if (root_weight > 0) {
    // Unlike events, movement comes from every clip by its share. In a fade the caller splits
    // root_weight between the two states, so their parts add up to one whole movement.
    for (const ClipShare& c : shares) {
      if (!c.clip || c.clip->root_motion.empty()) continue;
      const double cl = c.clip->duration();
      const RootPath path(*c.clip);
      Vec3 a, b;
      float ya, yb;
      path.at(n0 * cl, a, ya);
      path.at(n1 * cl, b, yb);
      root_local_ += (b - a) * (c.weight * root_weight);
      root_yaw_ += (yb - ya) * c.weight * root_weight;
      root_present_ = true;
    }
  }
}

bool Animator::conditions_hold(const std::vector<AnimatorController::CompiledCondition>& conds) const {
  // All conditions have to hold, and an empty list holds.
  for (const auto& c : conds) {
    const float v = params_[static_cast<std::size_t>(c.parameter)].value;
    switch (c.mode) {
      case Condition::is_true:
      case Condition::trigger_set:
        if (!is_true(v)) return false;
        break;
      case Condition::is_false:
        if (is_true(v)) return false;
        break;
      case Condition::greater:
        // Written as a negated comparison here and below, so a value that is not a number fails
        // both tests.
        if (!(v > c.threshold)) return false;
        break;
      case Condition::less:
        if (!(v < c.threshold)) return false;
        break;
    }
  }
  return true;
}

// Called once a transition is certain to be taken; a trigger looked at by one that fails stays set
// for another. Booleans and floats keep their values.
void Animator::consume_triggers(const std::vector<AnimatorController::CompiledCondition>& conds) {
  for (const auto& c : conds)
    if (controller->parameters[static_cast<std::size_t>(c.parameter)].type == ParamType::trigger)
      params_[static_cast<std::size_t>(c.parameter)].value = 0;
}

// Tries the any-state transitions first and then the state's own, in list order, and takes the
// first that passes. The current state must be valid. prev_norm is the playhead before this
// frame's step, needed to see whether an exit time was crossed.
bool Animator::try_transitions(int layer, LayerRun& run, double prev_norm) {
  const auto& cl = controller->compiled().layers[static_cast<std::size_t>(layer)];
  const int from = run.current.state;
  const auto& own = cl.states[static_cast<std::size_t>(from)].transitions;
  if (cl.any_state.empty() && own.empty()) return false;
  const double now = run.current.norm;
  const State& src = state_def(layer, from);
  // A blend counts as looping if its first entry does.
  const bool looping = src.blend.entries.empty() ? (src.clip && src.clip->looping)
                                                 : (src.blend.entries.front().clip && src.blend.entries.front().clip->looping);
  auto exit_reached = [&](float exit_time) {
    if (looping && exit_time < 1) {
      // Once per loop, as the playhead passes the fraction.
      const double k = std::floor(now - exit_time);
      // With an exit time of 0.75 and a playhead going from 1.70 to 1.80, k is 1 and `at` is 1.75,
      // which was just passed. At 0.5 in the first pass k is -1 and `at` is negative, which the
      // last test rejects. The other conditions must hold in that same frame, or the transition
      // waits for the next loop.
      const double at = k + exit_time;
      return at > prev_norm - kEpsilon && at <= now + kEpsilon && at >= 0;
    }
    // Here a condition that turns true long after the exit time still lets the transition through.
    return now >= exit_time - kEpsilon;
  };
  auto consider = [&](const AnimatorController::CompiledTransition& t, bool any_state) {
    if (t.to < 0) return false;
    const Transition& def = *t.source;
    // The any-state list applies in the target state too; without this test a condition that stays
    // true would restart it every frame.
    if (any_state && t.to == from && !def.can_transition_to_self) return false;
    if (def.has_exit_time && !exit_reached(def.exit_time)) return false;
    if (!def.has_exit_time && t.conditions.empty()) return false;  // would fire every frame
    if (!conditions_hold(t.conditions)) return false;
    consume_triggers(t.conditions);
    start(run, layer, t.to, def.offset, def.duration);
    return true;
  };
  for (const auto& t : cl.any_state)
    if (consider(t, true)) return true;
  for (const auto& t : own)
    if (consider(t, false)) return true;
  return false;
}

// Runs one frame. With pose false, time, events, transitions and root motion still go on and only
// the animated properties are left unwritten, so a character out of view keeps moving.
void Animator::update(float dt, bool pose) {
  if (!bind()) return;
  // A handler run from here (an event, or a component that the pose switches on or off) may
  // swap the controller while its data is in use. Without either, nothing can.
  ControllerRef keep;
  if (pose) {
    keep = controller;
    if (!posed_) detail::AnimatorFetch::targets(*this);  // just come into view: they arrive while the layers advance
  }
  posed_ = pose;
  const double step = static_cast<double>(dt) * std::max(0.0f, speed);
  // These gather over all layers, so they are cleared once per frame and not in advance().
  pending_events_.clear();
  root_local_ = {0, 0, 0};
  root_yaw_ = 0;
  root_present_ = false;

  // Advance every layer, pose the frame, then take transitions: the frame in which a state
  // ends shows its last pose, and the next state's first pose follows in the next frame.
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    LayerRun& run = layers_[l];
    // Taken before the step, because try_transitions() compares the playhead before and after it.
    run.prev_norm = run.current.norm;
    if (run.current.state < 0) continue;
    const int layer = static_cast<int>(l);
    // An upper layer at weight 0 keeps its time but gives no events. Root motion comes from the
    // base layer alone.
    const bool events = l == 0 || run.weight > 0;
    const float root = l == 0 ? 1.0f : 0.0f;
    if (run.fading) {
      run.fade_elapsed += static_cast<float>(step);
      const float f = run.fade_duration > 0 ? clamp01(run.fade_elapsed / run.fade_duration) : 1.0f;
      advance(layer, run.current, step, events, root * (1 - f));
      advance(layer, run.next, step, events, root * f);
    } else {
      advance(layer, run.current, step, events, root);
    }
  }
  if (pose) write_pose();
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    LayerRun& run = layers_[l];
    if (run.current.state < 0) continue;
    if (run.fading) {
      // Checked after the pose is written, so the frame that ends a fade shows the new state at
      // full weight. No transition is looked for during a fade or in the frame that ends it.
      if (run.fade_elapsed >= run.fade_duration) {
        run.current = run.next;
        run.fading = false;
      }
    } else {
      try_transitions(static_cast<int>(l), run, run.prev_norm);
    }
  }
  // Without a pose the controller was not held above, but event handlers are about to run and may
  // replace it.
  if (!pending_events_.empty() && !keep) keep = controller;
  dispatch_events();
  // Comes after the events, whose handlers may add or remove components, and before root motion,
  // which reads the list.
  refresh_hooks();
  hand_on_root_motion();
  // Runs last, so listeners find the pose written and the root motion already handed on.
  for (std::size_t i = 0; i < hooks_.list.size(); ++i) {
    const Hook& h = hooks_.list[i];
    if (!h.ik) continue;
    Component* c = h.component.get();
    if (c && c->is_active_and_enabled()) h.ik->on_animator_ik(*this, 0);
  }
}

void Animator::refresh_hooks() {
  const auto& comps = object().components();
  // Casting every component each frame would be costly, so the listeners found are kept. A changed
  // count shows that one was added or removed; a dead handle shows a removal that an addition has
  // made up for in the count.
  bool stale = comps.size() != hooks_.component_count;
  for (const Hook& h : hooks_.list) stale = stale || !h.component;
  if (!stale) return;
  hooks_.component_count = comps.size();
  hooks_.list.clear();
  for (const auto& c : comps) {
    auto* r = dynamic_cast<RootMotionListener*>(c.get());
    auto* k = dynamic_cast<AnimatorIkListener*>(c.get());
    if (r || k) hooks_.list.push_back({c.get(), r, k, {c.get()}});
  }
}

// Finds the object a binding animates and remembers it. `resolved` is 0 before the first search, 1
// if nothing was found, which is not tried again until bind() resets the targets, and 2 if found.
// A found object that is later destroyed is looked up again, so a new child at the same path takes
// its place.
SceneObject* Animator::target(int binding) const {
  Target& t = targets_[static_cast<std::size_t>(binding)];
  if (SceneObject* o = t.object.get()) return o;
  if (t.resolved == 1) return nullptr;  // looked for before and not found
  const auto& bd = controller->compiled().bindings[static_cast<std::size_t>(binding)];
  SceneObject* found = bd.path.empty() ? &object() : object().find_child(bd.path);
  t.object = found;
  t.hint = found ? Hint{&found->transform()} : Hint{};
  t.resolved = found ? 2 : 1;
  if (!found) warn_once("no child '" + bd.path + "' to animate");
  return found;
}

// Adds one playhead's clips to layer_pose_, scaled by their shares and by the state's part in a
// fade. The weight added beside the sum tells write_pose() how much of the layer had a track for
// the property.
void Animator::sample_into(int layer, const Playing& p, float weight) {
  if (p.state < 0 || weight <= 0) return;
  const AnimatorController::CompiledState& cs = compiled_state(layer, p.state);
  for (const ClipShare& c : clip_shares(state_def(layer, p.state), cs)) {
    if (!c.clip || c.index >= cs.track_bindings.size()) continue;
    const AnimationClip& clip = *c.clip;
    const double cl = clip.duration();
    double t = p.norm * cl;
    // At 2.25 passes of a looping 2 s clip, t is 4.5 - 4 = 0.5 s. A clip that does not loop holds
    // its end.
    if (clip.looping && cl > 0) t -= std::floor(p.norm) * cl;
    else t = std::min(t, cl);
    const auto& bindings = cs.track_bindings[c.index];
    for (std::size_t i = 0; i < clip.tracks.size() && i < bindings.size(); ++i) {
      Accum& a = layer_pose_[static_cast<std::size_t>(bindings[i])];
      a.sum += clip.tracks[i].sample(static_cast<float>(t)) * (c.weight * weight);
      a.weight += c.weight * weight;
    }
  }
}

// Blends within a layer into layer_pose_ and then lays the layers over each other, lowest first,
// in pose_. Objects are written once at the end, so they see the result and none of the steps
// between.
void Animator::write_pose() {
  const auto& bindings = controller->compiled().bindings;
  if (bindings.empty()) return;
  pose_.assign(bindings.size(), {});
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const LayerRun& run = layers_[l];
    const float w = l == 0 ? 1.0f : run.weight;
    if (w <= 0 || run.current.state < 0) continue;
    layer_pose_.assign(bindings.size(), {});
    const int layer = static_cast<int>(l);
    if (run.fading) {
      const float f = run.fade_duration > 0 ? clamp01(run.fade_elapsed / run.fade_duration) : 1.0f;
      sample_into(layer, run.current, 1 - f);
      sample_into(layer, run.next, f);
    } else {
      sample_into(layer, run.current, 1);
    }
    for (std::size_t b = 0; b < bindings.size(); ++b) {
      Accum& lp = layer_pose_[b];
      if (lp.weight <= 0) continue;
      SceneObject* o = target(static_cast<int>(b));
      if (!o) continue;
      // What this layer does not cover keeps what lies beneath: lower layers, else the value now.
      const Vec4 below = pose_[b].weight > 0 ? pose_[b].sum : read_property(*o, bindings[b].property);
      Vec4 value = lp.sum;
      // Say the layer covers 0.75 of the property with a sum of 6, over 10 below: the value is 6 +
      // 10 * 0.25 = 8.5. At a layer weight of 0.5 the pose then gets 10 - 1.5 * 0.5 = 9.25.
      if (lp.weight < 1) value += below * (1 - lp.weight);
      pose_[b].sum = below + (value - below) * w;
      // Serves as a mark that the property has a value, which the next layer builds on and the
      // last loop writes.
      pose_[b].weight = 1;
    }
  }
  for (std::size_t b = 0; b < bindings.size(); ++b) {
    if (pose_[b].weight <= 0) continue;
    if (SceneObject* o = target(static_cast<int>(b)); o && !write_property(*o, bindings[b].property, pose_[b].sum))
      warn_once("'" + bindings[b].path + "' has nothing to take an animated property");
  }
}

void Animator::dispatch_events() {
  if (pending_events_.empty()) return;
  // Moved out before the first handler runs, since a handler may call back into this animator.
  const auto names = std::move(pending_events_);
  pending_events_.clear();
  for (const std::string& name : names) {
    // Collected anew for each event, because a handler may add components or switch them off;
    // walking the object's own list while it changes would break the loop.
    std::vector<Component*> targets;
    for (const auto& c : object().components())
      if (c.get() != this && c->is_active_and_enabled()) targets.push_back(c.get());
    bool handled = false;
    // The call stands before ||, so a component still gets the event after another has handled it.
    for (Component* c : targets) handled = c->on_animation_event(name) || handled;
    if (!handled) warn_once("nothing on the object runs animation event '" + name + "'");
  }
}

Quat Animator::delta_rotation() const {
  return delta_turns_ ? euler_degrees({0, delta_yaw_, 0}) : Quat{1, 0, 0, 0};
}

void Animator::hand_on_root_motion() {
  Transform& tf = transform();
  // The movement was summed in the object's own frame; its present rotation turns it into the
  // world's.
  delta_position_ = root_present_ ? tf.rotation() * root_local_ : Vec3{0, 0, 0};
  // Kept as the yaw: most listeners read only the movement, and the turn is cheap to rebuild.
  delta_yaw_ = root_yaw_;
  delta_turns_ = root_present_;
  RootMotionListener* listener = nullptr;
  // The first active listener takes over the movement and the object is not moved here. It is
  // called in frames without root motion too, with a zero movement.
  for (const Hook& h : hooks_.list)
    if (Component* c = h.root ? h.component.get() : nullptr; c && c->is_active_and_enabled()) {
      listener = h.root;
      break;
    }
  if (listener) {
    listener->on_animator_move(*this);
  } else if (apply_root_motion && root_present_) {
    // The turn is multiplied from the left, so it goes about the world's up axis even when the
    // object is tilted.
    tf.set_position_and_rotation(tf.position() + delta_position_, delta_rotation() * tf.rotation());
  }
}

}  // namespace engine
