/*
 * Keeps a tree of objects consistent while nodes are switched, moved and given components.
 * Ownership moves as a unique_ptr: detach_child or Scene::release_root hands a subtree out, and
 * adopt or Scene::adopt_root takes it in, sets its links and scene, registers it and then
 * recomputes its active state. That state flows down through refresh_active, which compares it
 * with the stored flag and calls the engine's hooks only on a change. An object without a scene
 * has no engine, so its hooks and registration are skipped.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(std::string n) : name(std::move(n)), transform_(*this) {}

SceneObject::~SceneObject() {
  // Handles to the object fail from here on, before its components and children go.
  if (life_.slot != life::kNoSlot) life::release(life_.slot);
}

Engine* SceneObject::engine() const { return scene_ ? &scene_->engine() : nullptr; }

void SceneObject::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  // A root has no parent to ask, so the scene's running state stands in; without a scene the
  // object stays inactive.
  const bool parent_active = parent_ ? parent_->active_in_hierarchy_ : (scene_ && scene_->running());
  refresh_active(parent_active);
}

void SceneObject::refresh_active(bool parent_active) {
  const bool now = active_self_ && parent_active && !destroy_pending_;
  // With no change here the children's input has not changed either, so the walk ends. Switching
  // on a child of an inactive parent therefore runs no hooks.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  Engine* e = engine();
  if (now) {
    // The index and the size are read afresh each round because a hook may add components. The
    // loop stops if a hook switches this object off, or the remaining components would be
    // activated on an inactive object.
    for (std::size_t i = 0; i < components_.size() && active_in_hierarchy_; ++i)
      if (e) e->component_activated(*components_[i]);
  } else {
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (e) e->component_deactivated(*components_[i]);
  }
  // A hook above may have switched this object again; children follow what it is now.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_active(active_in_hierarchy_);
}

SceneObject* SceneObject::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// For "arm/hand" the first round matches "arm" and leaves "hand"; the second finds no slash, takes
// the rest and empties the path. Only the first child of a given name is followed, with no return
// to a later namesake. An empty path gives null, not this object.
SceneObject* SceneObject::find_child(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto& c : at->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<SceneObject*>(at);
}

// Each child's subtree is searched before the next child, so a deep match under the first child
// wins over a direct second child.
SceneObject* SceneObject::find_descendant(std::string_view n) const {
  for (auto& c : children_) {
    if (c->name == n) return c.get();
    if (auto* d = c->find_descendant(n)) return d;
  }
  return nullptr;
}

std::size_t SceneObject::sibling_index() const {
  if (parent_) {
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return i;
  } else if (scene_) {
    for (std::size_t i = 0; i < scene_->roots().size(); ++i)
      if (scene_->roots()[i].get() == this) return i;
  }
  // An object with neither parent nor scene also gets 0, the same answer as a first child.
  return 0;
}

SceneObject& SceneObject::create_child(std::string child_name) {
  auto obj = std::make_unique<SceneObject>(std::move(child_name));
  SceneObject& ref = *obj;
  adopt(std::move(obj));
  return ref;
}

void SceneObject::adopt(std::unique_ptr<SceneObject> child) {
  SceneObject& ref = *child;
  children_.push_back(std::move(child));
  ref.parent_ = this;
  ref.transform_.up_ = &transform_;
  ref.transform_.mark_dirty();
  if (ref.scene_ != scene_) {
    ref.for_each_in_tree([&](SceneObject& o) { o.scene_ = scene_; });
  }
  if (Engine* e = engine()) e->register_tree(ref);
  // The flag still holds the state from before the move, so going from one active parent to
  // another runs no hooks.
  ref.refresh_active(active_in_hierarchy_);
}

std::unique_ptr<SceneObject> SceneObject::detach_child(SceneObject& c) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == &c; });
  if (it == children_.end()) return nullptr;
  auto out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  out->transform_.up_ = nullptr;
  out->transform_.mark_dirty();  // its local placement is now its world placement
  return out;
}

bool SceneObject::is_descendant_of(const SceneObject& other) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

void SceneObject::set_parent(SceneObject* new_parent, bool keep_world) {
  // Moving an object under itself or its own descendant would make the subtree own itself, cut off
  // from the scene.
  if (new_parent == parent_ || new_parent == this || (new_parent && new_parent->is_descendant_of(*this))) return;
  if (!new_parent && !scene_) return;  // a template's root has no scene to become a root of
  // Read before detaching, since the world placement depends on the parent about to be left.
  const Vec3 pos = transform_.position();
  const Quat rot = transform_.rotation();
  const Vec3 scale = transform_.lossy_scale();

  std::unique_ptr<SceneObject> self = parent_ ? parent_->detach_child(*this) : scene_->release_root(*this);
  if (!self) return;
  if (new_parent) {
    new_parent->adopt(std::move(self));
  } else {
    scene_->adopt_root(std::move(self));
  }
  if (keep_world) {
    const Vec3 parent_scale = parent_ ? parent_->transform_.lossy_scale() : Vec3{1, 1, 1};
    // parent_ is the new parent by now. A world scale of 2 under a parent scale of 4 gives a local
    // scale of 0.5; the floor of 1e-6 avoids dividing by a parent scale of 0.
    transform_.set_local_scale(scale / glm::max(parent_scale, Vec3{1e-6f}));
    transform_.set_position_and_rotation(pos, rot);
  }
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  // get_component also keeps null answers, so without this a type asked for earlier would still
  // seem missing.
  forget_found();
  if (Engine* e = engine()) {
    e->register_component(ref);
    if (active_in_hierarchy_) e->component_activated(ref);
  }
}

void SceneObject::keep_across_scenes() {
  if (Engine* e = engine()) e->make_survivor(*this);
}

life::Handle SceneObject::life_handle() const {
  // Later calls return the same slot, so the one release in the destructor ends every handle given
  // out. An object never asked has no slot to release.
  if (life_.slot == life::kNoSlot) life_ = life::acquire();
  return life_;
}

}  // namespace engine
