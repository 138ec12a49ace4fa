// Trigger pairs that began or ended in a step, fired to the listeners of both sides.
#include "engine/physics/detail/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_listener.h"

namespace engine::detail {

// Turns one side of a contact into its collider's record, using the owner tag to tell what the
// user pointer holds. For a body, the child index picks the record; an index out of range falls
// back to the first child, and a body without children gives null.
ColliderRecord* PhysicsWorld::record_of(const btCollisionObject* obj, int child) const {
  switch (static_cast<Owner>(obj->getUserIndex())) {
    case Owner::collider: return static_cast<ColliderRecord*>(obj->getUserPointer());
    case Owner::body: {
      const auto* b = static_cast<const BodyRecord*>(obj->getUserPointer());
      if (child < 0 || static_cast<std::size_t>(child) >= b->children.size()) return b->children.empty() ? nullptr : b->children[0];
      return b->children[static_cast<std::size_t>(child)];
    }
    case Owner::none: break;
  }
  return nullptr;
}

namespace {

void notify(Collider& self, Collider& other, bool enter) {
  SceneObject* objects[2] = {&self.object(), nullptr};
  // The rigidbody's object is added only when it differs from the collider's own, so no listener
  // hears the same event twice.
  if (Rigidbody* rb = self.attached_rigidbody(); rb && &rb->object() != objects[0]) objects[1] = &rb->object();
  for (SceneObject* obj : objects) {
    if (!obj) continue;
    // A listener may add components; walk by index.
    for (std::size_t i = 0; i < obj->components().size(); ++i) {
      Component* comp = obj->components()[i].get();
      if (!comp->is_active_and_enabled()) continue;
      if (auto* l = dynamic_cast<TriggerListener*>(comp)) {
        if (enter)
          l->on_trigger_enter(other);
        else
          l->on_trigger_exit(other);
      }
    }
  }
}

}  // namespace

void PhysicsWorld::detect_triggers() {
  scratch_pairs.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // One side without contact response is enough to make the pair a trigger pair.
    if (!((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Manifolds also keep points that are close but still apart; only touching or overlapping
      // ones count.
      if (pt.getDistance() > 0) continue;
      ColliderRecord* a = record_of(o0, pt.m_index0);
      ColliderRecord* b = record_of(o1, pt.m_index1);
      if (!a || !b || a == b) continue;
      // A fixed order within the pair makes (A, B) and (B, A) equal, so the sort and unique below
      // leave one entry however many contacts there were.
      if (b < a) std::swap(a, b);
      scratch_pairs.push_back({a, b});
    }
  }
  std::sort(scratch_pairs.begin(), scratch_pairs.end());
  scratch_pairs.erase(std::unique(scratch_pairs.begin(), scratch_pairs.end()), scratch_pairs.end());

  events_.clear();
  auto event = [&](const TriggerPair& p, bool enter) {
    // Colliders and serials are copied out because a listener may destroy the records themselves.
    events_.push_back({p.a->collider, p.a->serial, p.b->collider, p.b->serial, enter});
  };
  std::size_t i = 0, j = 0;
  // Both lists are sorted, so one merge finds the differences: with P, Q touching before and Q, R
  // now, P exits, Q stays silent and R enters.
  while (i < scratch_pairs.size() || j < touching.size()) {
    if (j == touching.size() || (i < scratch_pairs.size() && scratch_pairs[i] < touching[j])) {
      event(scratch_pairs[i++], true);
    } else if (i == scratch_pairs.size() || touching[j] < scratch_pairs[i]) {
      event(touching[j++], false);
    } else {
      ++i;
      ++j;
    }
  }
  // Done before any listener runs; the old list becomes the next step's scratch space.
  touching.swap(scratch_pairs);

  // Listeners may disable or re-shape colliders; a collider gone since is skipped.
  auto alive = [&](Collider* c, std::uint64_t serial) {
    const ColliderRecord* r = of(*c);
    // A collider whose record has since been replaced by one with another serial does not count as
    // alive.
    return r && r->serial == serial;
  };
  for (std::size_t e = 0; e < events_.size(); ++e) {
    const Event ev = events_[e];
    if (!alive(ev.a, ev.serial_a) || !alive(ev.b, ev.serial_b)) continue;
    notify(*ev.a, *ev.b, ev.enter);
    // Checked again, as the first side's listeners may have removed either collider.
    if (!alive(ev.a, ev.serial_a) || !alive(ev.b, ev.serial_b)) continue;
    notify(*ev.b, *ev.a, ev.enter);
  }
}

}  // namespace engine::detail
