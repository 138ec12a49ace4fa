#pragma once
// A scene component of which exactly one lives per app run.
//
// The first copy to wake registers itself and survives every later scene change; a copy that
// wakes while another is registered destroys its own object (and never starts). instance()
// returns the registered one, finding an active copy in the loaded scenes or creating an object
// named after the type when there is none.
//
//   class AdsController : public engine::Cloneable<AdsController, Singleton<AdsController>> {
//    public:
//     static constexpr std::string_view kTypeName = "AdsController";
//   };
//   AdsController& ads = AdsController::instance(engine);
//
// One registration per type and engine (an engine is one app run), kept by the engine
// (Engine::app_instance), so tests that build several engines each get their own. The
// registration is a weak handle: it empties itself when the instance is destroyed.
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace game {

template <class T>
class Singleton : public ::engine::Component {
 public:
  static T& instance(::engine::Engine& world) {
    if (T* t = registered(world)) return *t;
    for (T* found : world.find_components<T>())
      if (found->enabled() && !found->object().destroy_pending()) {
        register_instance(world, found);
        return *found;
      }
    ::engine::SceneObject blueprint{std::string(T::kTypeName)};
    blueprint.add_component<T>();
    ::engine::SceneObject& made = world.instantiate(blueprint);
    T* t = made.get_component<T>();
    // The copy registered itself if it woke; a copy made before any scene runs wakes later.
    if (!registered(world)) {
      register_instance(world, t);
      made.keep_across_scenes();
    }
    return *t;
  }

  // The registered instance, or null; never creates one.
  static T* registered(const ::engine::Engine& world) {
    return static_cast<T*>(world.app_instance(typeid(T)));
  }

  // True for the copy that is the app's instance.
  bool is_instance() const {
    const ::engine::Engine* e = engine();
    return e && registered(*e) == this;
  }

  void wake() override {
    ::engine::Engine& e = *engine();
    T* other = registered(e);
    if (other == this) return;
    if (other) {
      // Disabled so that it never starts in the frame that destroys it.
      set_enabled(false);
      e.destroy(object());
      return;
    }
    register_instance(e, static_cast<T*>(this));
    object().keep_across_scenes();
  }

 private:
  static void register_instance(::engine::Engine& world, T* t) { world.set_app_instance(typeid(T), t); }
};

}  // namespace game
