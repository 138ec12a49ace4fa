/*
 * Keeps a tree in which each object owns its children and components, and carries the active state
 * down it. The engine is reached through the scene pointer, so a tree outside a scene is edited
 * without registration or activation calls. Switching an object on or off and hanging it under a
 * parent both end in refresh_active, which reports changes to the engine and recurses into the
 * children. Reparenting moves ownership out of the old parent or scene and into the new one.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() = default;

Engine* GameObject::engine() const { return scene_ ? &scene_->engine() : nullptr; }

void GameObject::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  // A root has no parent to ask, so its running scene stands in; with neither, the object stays
  // inactive.
  const bool parent_active = parent_ ? parent_->active_in_hierarchy_ : (scene_ && scene_->running());
  refresh_active(parent_active);
}

void GameObject::refresh_active(bool parent_active) {
  const bool now = active_self_ && parent_active && !destroy_pending_;
  // An unchanged result ends the walk here, since the children depend on this object only through
  // that result.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  Engine* e = engine();
  if (now) {
    // Indexed with the size read anew each pass, because an activation hook may add components; it
    // stops once a hook has switched the object off.
    for (std::size_t i = 0; i < components_.size() && active_in_hierarchy_; ++i)
      if (e) e->component_activated(*components_[i]);
  } else {
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (e) e->component_deactivated(*components_[i]);
  }
  // A hook above may have switched this object again; children follow what it is now.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_active(active_in_hierarchy_);
}

GameObject* GameObject::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// Takes the first name match at each level without backtracking: for "a/b" with two children named
// "a", only the first is searched for "b". An empty path gives null.
GameObject* GameObject::find_child(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : at->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<GameObject*>(at);
}

// Depth first: a child's whole subtree is searched before its next sibling's name is compared.
GameObject* GameObject::find_descendant(std::string_view n) const {
  for (auto& c : children_) {
    if (c->name == n) return c.get();
    if (auto* d = c->find_descendant(n)) return d;
  }
  return nullptr;
}

std::size_t GameObject::sibling_index() const {
  if (parent_) {
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return i;
  } else if (scene_) {
    for (std::size_t i = 0; i < scene_->roots().size(); ++i)
      if (scene_->roots()[i].get() == this) return i;
  }
  return 0;
}

GameObject& GameObject::create_child(std::string child_name) {
  auto obj = std::make_unique<GameObject>(std::move(child_name));
  GameObject& ref = *obj;
  adopt(std::move(obj));
  return ref;
}

void GameObject::adopt(std::unique_ptr<GameObject> child) {
  GameObject& ref = *child;
  children_.push_back(std::move(child));
  ref.parent_ = this;
  ref.transform_.mark_dirty();
  if (ref.scene_ != scene_) {
    // The whole subtree needs the scene before engine() is asked below, as that lookup goes
    // through it.
    ref.for_each_in_tree([&](GameObject& o) { o.scene_ = scene_; });
  }
  if (Engine* e = engine()) e->register_tree(ref);
  ref.refresh_active(active_in_hierarchy_);
}

std::unique_ptr<GameObject> GameObject::detach_child(GameObject& c) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == &c; });
  if (it == children_.end()) return nullptr;
  auto out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  return out;
}

bool GameObject::is_descendant_of(const GameObject& other) const {
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

void GameObject::set_parent(GameObject* new_parent, bool keep_world) {
  // Moving an object under itself or its own descendant would make a cycle of owners.
  if (new_parent == parent_ || new_parent == this || (new_parent && new_parent->is_descendant_of(*this))) return;
  if (!new_parent && !scene_) return;  // a template's root has no scene to become a root of
  // The world pose must be read before the move, while the old parent still defines it.
  const Vec3 pos = transform_.position();
  const Quat rot = transform_.rotation();
  const Vec3 scale = transform_.lossy_scale();

  std::unique_ptr<GameObject> self = parent_ ? parent_->detach_child(*this) : scene_->release_root(*this);
  if (!self) return;
  if (new_parent) {
    new_parent->adopt(std::move(self));
  } else {
    scene_->adopt_root(std::move(self));
  }
  if (keep_world) {
    const Vec3 parent_scale = parent_ ? parent_->transform_.lossy_scale() : Vec3{1, 1, 1};
    // World scale 2 under a parent of scale 4 gives local 0.5; the floor avoids dividing by zero.
    transform_.set_local_scale(scale / glm::max(parent_scale, Vec3{1e-6f}));
    transform_.set_position_and_rotation(pos, rot);
  }
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  if (Engine* e = engine()) {
    e->register_component(ref);
    if (active_in_hierarchy_) e->component_activated(ref);
  }
}

void GameObject::keep_across_scenes() {
  if (Engine* e = engine()) e->make_survivor(*this);
}

const std::shared_ptr<bool>& GameObject::life_token() const {
  // Made on first request, so objects nobody asks about allocate nothing.
  if (!life_) life_ = std::make_shared<bool>(true);
  return life_;
}

}  // namespace engine
