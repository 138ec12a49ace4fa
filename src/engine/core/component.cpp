/*
 * Passes a component's requests on to the engine of its object's scene; without an engine,
 * sequence calls do nothing and report 0 or false.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

Component::~Component() {
  if (life_.slot != life::kNoSlot) life::release(life_.slot);
}


Engine* Component::engine() const { return object_ ? object_->engine() : nullptr; }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  // Set before the engine is told, since enable_changed() reads it. On an inactive object only the
  // flag changes, and activation reads it later.
  enabled_ = on;
  if (Engine* e = engine(); e && object_->active_in_hierarchy()) e->enable_changed(*this);
}


SequenceId Component::start_sequence(Sequence seq) {
  Engine* e = engine();
  // A sequence needs a running object; one started elsewhere is dropped, as it could never resume.
  if (!e || !object_->active_in_hierarchy()) return 0;
  return e->sequences().start(*this, std::move(seq));
}

void Component::stop_sequence(SequenceId id) {
  if (Engine* e = engine()) e->sequences().stop(id);
}

void Component::stop_all_sequences() {
  if (Engine* e = engine()) e->sequences().stop_owner(*this);
}

bool Component::sequence_running(SequenceId id) const {
  Engine* e = engine();
  return e && e->sequences().running(id);
}

life::Handle Component::life_handle() const {
  // life_ is mutable so that this const call can take a slot on first use; the destructor gives it
  // back.
  if (life_.slot == life::kNoSlot) life_ = life::acquire();
  return life_;
}

}  // namespace engine
