#pragma once
// The engine: one frame loop over the running scene, its survivors, the systems that live in the
// frame's stages, time, timed sequences, scene loading and the app-wide services.
//
// Frame order (run_frame):
//   1. input systems sample        6. every component's step()
//   2. an allowed scene load swaps  7. timed sequences resume
//   3. UI pointer events            8. animators advance
//   4. pending start() calls        9. late_step(), then drawing
//   5. physics steps               then deferred destruction
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_table.h"
#include "engine/core/screen.h"
#include "engine/core/sequence_scheduler.h"
#include "engine/core/time.h"
#include "engine/persist/data_folder.h"
#include "engine/persist/prefs.h"
#include "engine/util/clock.h"
#include "engine/util/random.h"

namespace engine {

class Engine;
namespace memory {
class LargePages;
}

// A subsystem that takes part in the frame. Systems are created on first use by
// Engine::system<T>(), which needs a constructor taking Engine&.
class System {
 public:
  virtual ~System() = default;
  virtual void input_stage() {}
  virtual void ui_stage() {}
  virtual void physics_stage() {}
  virtual void animate_stage() {}
  virtual void draw_stage() {}
  // After a scene replaced the previous one (the old scene's objects are gone).
  virtual void scene_replaced(Scene& /*now_running*/) {}
};

// The handle of a scene load in progress.
class AsyncLoad {
 public:
  float progress() const { return progress_; }  // rises to 0.9, holds there until activated, then 1
  bool is_done() const { return done_; }
  bool allow_activation = true;
  int build_index() const { return build_index_; }

 private:
  friend class Engine;
  int build_index_ = 0;
  float progress_ = 0;
  bool done_ = false;
  std::unique_ptr<Scene> scene_;  // built, not yet running
};

struct EngineConfig {
  std::string data_dir;             // empty: the default data folder
  std::uint64_t seed = 1;
  double load_seconds = 0.5;        // [Units: s] real time a background scene load takes
  // Offer the heap for large pages as it grows (large_pages.h). It changes malloc for the whole
  // process, so only the executable opts in; tests leave it off.
  bool large_pages = false;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- services ---
  Time& time() { return time_; }
  Random& random() { return random_; }
  const Clock& clock() const { return *clock_; }
  void set_clock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }
  DataFolder& data_folder() { return data_folder_; }
  Prefs& prefs() { return prefs_; }
  SequenceScheduler& sequences() { return sequences_; }
  Screen& screen() { return screen_; }
  // True when the engine runs without a window (tests, --headless); backends set it.
  bool headless() const { return headless_; }
  void set_headless(bool h) { headless_ = h; }

  template <class T>
  T& system() {
    if (T* found = find_system<T>()) return *found;
    auto s = std::make_unique<T>(*this);
    T& ref = *s;
    system_order_.push_back(s.get());
    system_index_.push_back({&typeid(T), s.get()});
    systems_.emplace(typeid(T), std::move(s));
    return ref;
  }
  template <class T>
  T* find_system() const {
    // Asked for many times a frame per zombie: a look along a dozen type records beats hashing
    // the type's name. The map still answers should a type's record differ in address.
    for (const auto& [type, sys] : system_index_)
      if (type == &typeid(T)) return static_cast<T*>(sys);
    auto it = systems_.find(typeid(T));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // --- frame ---
  void run_frame(double unscaled_dt);
  // Asks the loop to stop (the app checks it between frames).
  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // --- scenes ---
  SceneTable& scene_table() { return table_; }
  Scene* current_scene() const { return scene_.get(); }
  // Builds and runs a scene at once, replacing the current one (start-up and tests).
  bool open_scene(int build_index);
  // Replaces the current scene at the start of the next frame.
  bool load_scene(std::string_view name);
  bool load_scene(int build_index);
  // Starts building a scene in the background; it replaces the current one at the start of a
  // frame once its progress has reached 0.9 and activation is allowed.
  std::shared_ptr<AsyncLoad> load_scene_async(int build_index);

  // --- objects ---
  // Copies a template (any object, in a scene or not) with its subtree and components into the
  // running scene, under `parent` when given. Inner references are re-pointed to the copies.
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject& instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
  // The same into a given scene, e.g. one being built in the background.
  SceneObject& instantiate_in(Scene& scene, const SceneObject& original);
  // Marks for destruction at the end of this frame.
  void destroy(SceneObject& obj);
  void destroy(Component& c);
  void destroy_after(SceneObject& obj, double seconds);

  // Searches the running scene and the survivors; only active objects unless asked otherwise.
  SceneObject* find(std::string_view name, bool include_inactive = false) const;
  SceneObject* find_with_tag(std::string_view tag) const;
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  template <class T>
  T* find_component(bool include_inactive = false) const {
    T* found = nullptr;
    find_first([&](SceneObject& o) {
      if (!include_inactive && !o.active_in_hierarchy()) return false;
      found = o.get_component<T>();
      return found != nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> find_components(bool include_inactive = false) const {
    std::vector<T*> out;
    for_each_object([&](SceneObject& o) {
      if (!include_inactive && !o.active_in_hierarchy()) return;
      o.append_components<T>(out);
    });
    return out;
  }
  // The first object, in the order of for_each_object, for which `pred` holds; the search stops
  // there (a scene of thousands of objects is searched at every zombie's start).
  template <class F>
  SceneObject* find_first(F&& pred) const {
    if (scene_)
      for (auto& r : scene_->roots())
        if (SceneObject* o = r->find_in_tree(pred)) return o;
    for (auto& r : survivors_->roots())
      if (SceneObject* o = r->find_in_tree(pred)) return o;
    return nullptr;
  }
  template <class F>
  void for_each_object(F&& f) const {
    if (scene_)
      for (auto& r : scene_->roots()) r->for_each_in_tree(f);
    for (auto& r : survivors_->roots()) r->for_each_in_tree(f);
  }

  // --- app-wide components ---
  // The registered instance of a component class of which one lives per app run (the ads
  // controller, game/ads/singleton.h), by its type; empty when none. Kept by the engine, so each
  // engine (each test) has its own; a weak handle, so it empties when the instance dies.
  Component* app_instance(std::type_index type) const {
    auto it = app_instances_.find(type);
    return it == app_instances_.end() ? nullptr : it->second.get();
  }
  void set_app_instance(std::type_index type, Component* c) { app_instances_[type] = c; }

  // Number of live components the loop knows (for benchmarks and leak checks).
  std::size_t component_count() const { return live_components_; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Scene;

  void register_tree(SceneObject& root);
  void register_component(Component& c);
  void component_activated(Component& c);    // object became active, or component added
  void component_deactivated(Component& c);  // object became inactive (or is destroyed)
  void enable_changed(Component& c);
  void make_survivor(SceneObject& obj);
  void swap_in(std::unique_ptr<Scene> next);
  void activate_scene(Scene& s);
  void run_starts();
  void run_steps(std::vector<Component*>& list, bool late);
  void unlist(Component& c);
  void end_of_frame_destroy();
  void destroy_now(SceneObject& obj);
  void destroy_component_now(Component& c);
  void advance_loads();
  std::unique_ptr<Scene> build_scene(const SceneEntry& entry);
  static std::unique_ptr<SceneObject> copy_tree(const SceneObject& src, RefRemap& remap, std::vector<Component*>& copies);

  EngineConfig config_;
  Time time_;
  Random random_;
  std::unique_ptr<Clock> clock_;
  DataFolder data_folder_;
  Prefs prefs_;
  SequenceScheduler sequences_;
  Screen screen_;
  bool headless_ = true;

  std::unordered_map<std::type_index, std::unique_ptr<System>> systems_;
  std::vector<System*> system_order_;
  std::vector<std::pair<const std::type_info*, System*>> system_index_;

  SceneTable table_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scene> survivors_;  // objects kept across scene changes; always running
  std::shared_ptr<AsyncLoad> async_;
  const SceneEntry* pending_immediate_ = nullptr;

  // The components to step, in creation order; null where destroyed. Only those whose class has
  // a step (or late step) of its own are listed.
  std::vector<Component*> steppers_;
  std::vector<Component*> late_steppers_;
  std::size_t live_components_ = 0;
  std::uint64_t next_order_ = 0;
  std::vector<Component*> start_queue_;
  std::vector<SceneObject*> destroy_queue_;
  std::vector<Component*> destroy_component_queue_;
  struct Delayed {
    double at;
    Weak<SceneObject> obj;
  };
  std::vector<Delayed> delayed_destroy_;
  bool in_frame_ = false;
  bool quit_requested_ = false;
  std::unique_ptr<memory::LargePages> large_pages_;  // when the config asks for it
  std::unordered_map<std::type_index, Weak<Component>> app_instances_;
};

}  // namespace engine
