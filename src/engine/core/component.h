#pragma once
// The base of every behaviour attached to a scene object.
//
// Lifecycle, in the order the engine calls it:
//   wake()       once, when the object is first active in a running scene (even if disabled)
//   on_enable()  each time the component becomes enabled on an active object
//   start()      once, before its first step(), at the start stage of a frame
//   step()       every frame while enabled on an active object
//   late_step()  every frame after animators, while enabled on an active object
//   on_disable() each time it stops being enabled or active
//   on_destroy() once, at the end of the frame it was destroyed in (only if it woke)
//
// Fields that point at other objects or components are plain non-owning pointers, valid for the
// life of the scene. A component that holds such pointers lists them in remap_refs() so that a
// copied template points at its own copies.
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/life_table.h"
#include "engine/core/timed_sequence.h"

namespace engine {

class SceneObject;
class Transform;
class Engine;
class RefRemap;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  // Copies carry the settings only: the copy is attached fresh and runs its own lifecycle.
  Component(const Component& other) : enabled_(other.enabled_), family_(other.family_) {}
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;  // defined inline in scene_object.h
  // The engine of the object's scene; null for a template that lives in no scene.
  Engine* engine() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool is_active_and_enabled() const;  // defined inline in scene_object.h
  bool started() const { return started_; }
  bool woken() const { return woken_; }
  bool destroy_pending() const { return destroy_pending_; }

  // Starts a timed sequence owned by this component. It runs at once up to its first wait and
  // is resumed by the engine after the frame's steps. It stops when the object is deactivated
  // or destroyed, or on stop_all_sequences().
  SequenceId start_sequence(Sequence seq);
  void stop_sequence(SequenceId id);
  void stop_all_sequences();
  bool sequence_running(SequenceId id) const;

  virtual void wake() {}
  virtual void on_enable() {}
  virtual void start() {}
  // The engine steps only components whose class gives these a body of its own, decided from
  // the class when it is made (Cloneable below); the others are never listed.
  virtual void step() {}
  virtual void late_step() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  // Animation events name an operation; the component that knows it runs it and returns true.
  virtual bool on_animation_event(std::string_view /*operation*/) { return false; }

  // Re-points fields that reference objects or components inside a copied subtree.
  virtual void remap_refs(RefRemap& /*remap*/) {}

  virtual std::unique_ptr<Component> clone() const = 0;

  // What a weak handle keeps to know that this component still lives; taken on first use.
  life::Handle life_handle() const;

  // The family the class belongs to (component_family below), 0 for most: a search for one
  // class over a crowd's many components passes the others by without a cast.
  std::uint8_t family() const { return family_; }

 protected:
  void set_family(std::uint8_t f) { family_ = f; }

 private:
  friend class SceneObject;
  friend class Engine;
  friend class SequenceScheduler;
  template <class Derived, class Base>
  friend class Cloneable;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool woken_ = false;
  bool started_ = false;
  bool start_pending_ = false;
  bool destroy_pending_ = false;
  bool enabled_called_ = false;  // on_enable ran and on_disable has not yet
  // Whether the class has a step / late step of its own. A class made without Cloneable is
  // stepped whatever it has.
  bool has_step_ = true;
  bool has_late_step_ = true;
  std::uint64_t order_ = 0;      // creation order, for start and step
  std::int32_t step_slot_ = -1;  // places in the engine's step lists, -1 when not listed
  std::int32_t late_step_slot_ = -1;
  std::int32_t running_sequences_ = 0;  // lets the scheduler skip owners with none
  mutable life::Handle life_;
  std::uint8_t family_ = 0;
};

// Families of the classes searched for most (a ragdoll's parts across a crowd). A class claims
// one with `static constexpr std::uint8_t kFamily` and set_family(kFamily) in its constructor;
// the classes below it inherit both.
namespace family {
inline constexpr std::uint8_t kCollider = 1;
inline constexpr std::uint8_t kRigidbody = 2;
inline constexpr std::uint8_t kRagdollJoint = 3;
}  // namespace family

// T's family, or 0 when it claims none.
template <class T>
constexpr std::uint8_t component_family() {
  if constexpr (requires { T::kFamily; })
    return T::kFamily;
  else
    return 0;
}

// True when T (or a class between it and Component) declares step() / late_step() itself: the
// member then belongs to that class, not to Component.
template <class T>
inline constexpr bool has_own_step = !std::is_same_v<decltype(&T::step), void (Component::*)()>;
template <class T>
inline constexpr bool has_own_late_step = !std::is_same_v<decltype(&T::late_step), void (Component::*)()>;

// Gives a component its copy operation, and tells the engine from the class whether it has a
// step to run: `class Door : public Cloneable<Door> { ... };`
template <class Derived, class Base = Component>
class Cloneable : public Base {
 public:
  Cloneable() { decide_steps(); }
  Cloneable(const Cloneable& other) : Base(other) { decide_steps(); }

  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }

 private:
  void decide_steps() {
    Component& self = *this;
    self.has_step_ = has_own_step<Derived>;
    self.has_late_step_ = has_own_late_step<Derived>;
  }
};

}  // namespace engine
