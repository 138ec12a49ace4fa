#pragma once
// Scene objects: a named node with a tag, a layer, an active switch, a transform, ordered
// children and components. An object owns its children and components; its scene (or, for a
// template, whoever holds it) owns the object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/watched.h"
#include "engine/util/prefetch.h"

namespace engine {

class Scene;

class SceneObject {
 public:
  explicit SceneObject(std::string name = "SceneObject");
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  Watched<int> layer = 0;  // [Limit: 0..31]

  bool compare_tag(std::string_view t) const { return tag == t; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);

  Scene* scene() const { return scene_; }
  Engine* engine() const;

  // --- hierarchy ---
  SceneObject* parent() const { return parent_; }
  std::size_t child_count() const { return children_.size(); }
  SceneObject* child(std::size_t index) const;  // null when out of range
  // A direct child by name, or a path of names separated by '/'; inactive children count.
  SceneObject* find_child(std::string_view name_or_path) const;
  // Any descendant by name, depth first.
  SceneObject* find_descendant(std::string_view name) const;
  std::size_t sibling_index() const;
  SceneObject& create_child(std::string child_name);
  // Moves this object under `new_parent` (null: a root of its scene), keeping its world placement
  // when `keep_world` is set.
  void set_parent(SceneObject* new_parent, bool keep_world = true);
  bool is_descendant_of(const SceneObject& other) const;

  // --- components ---
  template <class T, class... Args>
  T& add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* get_component() const {
    // Crowds ask the same objects for the same few types many times a frame: the last few
    // answers are kept until the object's components change.
    const std::type_info* key = &typeid(T);
    for (const FoundComponent& f : found_)
      if (f.type == key) return static_cast<T*>(f.found);
    T* found = find_component_of<T>();
    found_[found_next_] = FoundComponent{key, found};
    found_next_ = (found_next_ + 1) % kFoundSlots;
    return found;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    append_components<T>(out);
    return out;
  }
  // The same, added to the end of `out`: a search over a whole scene needs no list per object.
  template <class T>
  void append_components(std::vector<T*>& out) const {
    // A final class can only be the component's own type, as in find_component_of below.
    if constexpr (std::is_final_v<T>) {
      for (auto& c : components_)
        if (is_exactly<T>(*c) && !c->destroy_pending_) out.push_back(static_cast<T*>(c.get()));
      return;
    }
    constexpr std::uint8_t kFamily = component_family<T>();
    for (auto& c : components_) {
      if (kFamily != 0 && c->family_ != kFamily) continue;
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending_) out.push_back(t);
    }
  }
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    collect_in_children<T>(out, include_inactive);
    return out;
  }
  template <class T>
  T* get_component_in_parent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->get_component<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Asks for the memory that the layer and a repeated get_component read, for a loop over many
  // objects that reaches this one a few items later.
  void prefetch_lookups() const {
    prefetch(&layer);
    prefetch(found_);
  }

  // Survives the replacement of its scene (roots only; a child is lifted to the root first).
  void keep_across_scenes();
  bool survives_scene_change() const { return survivor_; }
  bool destroy_pending() const { return destroy_pending_; }

  // What a weak handle keeps to know that this object still lives; taken on first use.
  life::Handle life_handle() const;

  // The first object of this subtree, in the order of for_each_in_tree, for which `pred` holds.
  template <class F>
  SceneObject* find_in_tree(F&& pred) {
    if (pred(*this)) return this;
    for (std::size_t i = 0; i < children_.size(); ++i)
      if (SceneObject* o = children_[i]->find_in_tree(pred)) return o;
    return nullptr;
  }

  // Visits this object and every descendant, depth first, parents before children.
  template <class F>
  void for_each_in_tree(F&& f) {
    f(*this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->for_each_in_tree(f);
  }

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;

  template <class T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    append_components<T>(out);
    for (auto& ch : children_) ch->collect_in_children<T>(out, include_inactive);
  }

  // The address of the record decides at once in nearly every case; only a different address
  // goes on to compare the names.
  template <class T>
  static bool is_exactly(const Component& c) {
    const std::type_info& t = typeid(c);
    return &t == &typeid(T) || t == typeid(T);
  }

  template <class T>
  T* find_component_of() const {
    // A final class can only be the component's own type: comparing type records is enough and
    // spares the cast's search (the comparison still holds should the records of one type ever
    // differ in address).
    if constexpr (std::is_final_v<T>) {
      for (auto& c : components_)
        if (is_exactly<T>(*c) && !c->destroy_pending_) return static_cast<T*>(c.get());
      return nullptr;
    }
    constexpr std::uint8_t kFamily = component_family<T>();
    for (auto& c : components_) {
      if (kFamily != 0 && c->family_ != kFamily) continue;
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending_) return t;
    }
    return nullptr;
  }

  void attach(std::unique_ptr<Component> c);
  std::unique_ptr<SceneObject> detach_child(SceneObject& child);
  void adopt(std::unique_ptr<SceneObject> child);
  // Recomputes active_in_hierarchy for this subtree and runs the enable/disable hooks.
  void refresh_active(bool parent_active);

  Transform transform_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // also requires a running scene
  bool survivor_ = false;
  bool destroy_pending_ = false;
  SceneObject* parent_ = nullptr;
  struct FoundComponent {
    const std::type_info* type = nullptr;
    void* found = nullptr;  // the T* asked for (T may be an interface beside Component)
  };
  static constexpr unsigned kFoundSlots = 4;
  mutable FoundComponent found_[kFoundSlots];
  mutable unsigned found_next_ = 0;
  void forget_found() const {
    for (FoundComponent& f : found_) f = {};
  }
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable life::Handle life_;
};

// Maps objects, transforms and components of a template to their copies while a subtree is
// copied. Components are keyed by their most-derived address, so a pointer of any base type
// (or interface) finds its copy.
class RefRemap {
 public:
  void add_object(const SceneObject* from, SceneObject* to) { put(from, to); }
  void add_transform(const Transform* from, Transform* to) { put(from, to); }
  void add_component(const Component* from, Component* to) { put(dynamic_cast<const void*>(from), to); }

  template <class T>
  void operator()(T*& p) const {
    if (!p) return;
    if constexpr (std::is_polymorphic_v<T>) {
      if (void* to = find(dynamic_cast<const void*>(p))) p = dynamic_cast<T*>(static_cast<Component*>(to));
    } else {
      if (void* to = find(static_cast<const void*>(p))) p = static_cast<T*>(to);
    }
  }
  template <class T>
  void operator()(std::vector<T*>& v) const {
    for (auto& p : v) (*this)(p);
  }

  // Room for this many entries at once: a crowd's copies otherwise regrow the table as it fills.
  void reserve(std::size_t entries) {
    if (2 * entries > slots_.size()) rehash(2 * entries);
  }

 private:
  // One flat table probed in a line: each copy of a zombie makes some 75 entries, and a heap
  // node apiece cost a crowd's copies more than their own objects did.
  struct Slot {
    const void* from = nullptr;
    void* to = nullptr;
  };
  std::vector<Slot> slots_;  // a power of two long, never more than half full
  std::size_t used_ = 0;

  static std::size_t home(const void* key, std::size_t mask) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) >> 3) * 0x9E3779B97F4A7C15ull >> 17) & mask;
  }
  void* find(const void* key) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(key, mask);; i = (i + 1) & mask) {
      if (slots_[i].from == key) return slots_[i].to;
      if (!slots_[i].from) return nullptr;
    }
  }
  void put(const void* key, void* to) {
    if (!key) return;
    if (2 * (used_ + 1) > slots_.size()) rehash(2 * (used_ + 1));
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(key, mask);
    while (slots_[i].from && slots_[i].from != key) i = (i + 1) & mask;
    if (!slots_[i].from) ++used_;
    slots_[i] = {key, to};
  }
  void rehash(std::size_t at_least) {
    std::size_t size = 64;
    while (size < at_least) size *= 2;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    used_ = 0;
    for (const Slot& e : old)
      if (e.from) put(e.from, e.to);
  }
};

// A non-owning handle that knows when its target is gone.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* p) : ptr_(p), life_(p ? p->life_handle() : life::Handle{}) {}
  T* get() const { return life::alive(life_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* ptr_ = nullptr;
  life::Handle life_;
};

// Asked for in every hot loop; kept inline here, where the object's type is known.
inline Transform& Component::transform() const { return object_->transform(); }
inline bool Component::is_active_and_enabled() const { return enabled_ && object_ && object_->active_in_hierarchy(); }

}  // namespace engine
