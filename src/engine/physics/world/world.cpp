// The Bullet world the physics system owns, and the broad-phase filter that keeps pairs to
// those where something can happen.
#include "engine/physics/detail/physics_world.h"

#include <algorithm>
#include <cmath>


namespace engine::detail {

int group_mask(int group) {
  switch (group) {
    case kStaticSolid: return kBodyTrigger | kDynamic;
    case kStaticTrigger: return kBodySolid | kBodyTrigger | kDynamic;
    case kBodySolid: return kStaticTrigger | kBodyTrigger | kDynamic;
    default: return kStaticSolid | kStaticTrigger | kBodySolid | kBodyTrigger | kDynamic;
  }
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  return ((layer_matrix[oa->getUserIndex2()] >> ob->getUserIndex2()) & 1u) != 0;
}

PhysicsWorld::PhysicsWorld() {
  for (auto& row : layer_matrix) row = 0xFFFFFFFFu;
  filter.layer_matrix = layer_matrix;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static geometry's bounds are updated when it moves, not at every step.
  world.setForceUpdateAllAabbs(false);
  broadphase.m_deferedcollide = true;
  world.setGravity(btVector3(0, -9.81f, 0));
}

void PhysicsWorld::tidy_broadphase() {
  // The pair search runs only while collisions are deferred to the step; with them off for this
  // one call, the step's upkeep is all that runs.
  broadphase.m_deferedcollide = false;
  broadphase.calculateOverlappingPairs(&dispatcher);
  broadphase.m_deferedcollide = true;
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& j : joints)
    if (j->constraint) world.removeConstraint(j->constraint.get());
  for (auto& b : bodies)
    if (b->in_world) world.removeRigidBody(b->body.get());
  for (auto& c : colliders)
    if (c->object) world.removeCollisionObject(c->object.get());
}

}  // namespace engine::detail
