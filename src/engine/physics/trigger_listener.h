#pragma once
// Implemented by components that want to hear about triggers. When a trigger collider and
// another collider start to overlap, the physics stage calls on_trigger_enter on every enabled
// listener on the trigger's object (with the other collider) and on the other's object (with
// the trigger), and on the object of each one's rigidbody when that is a different object.
//
// The collider passed is valid for the call only; hold it through a Weak handle to keep it.

namespace engine {

class Collider;

class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void on_trigger_enter(Collider& other) = 0;
  // When the two stop overlapping (not when one of them is disabled or destroyed).
  virtual void on_trigger_exit(Collider& /*other*/) {}
};

}  // namespace engine
