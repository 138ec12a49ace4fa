/*
 * Runs the frame and owns the life of scenes, objects and components. Registration gives a
 * component its order and its places in the step lists; activation wakes and enables it and queues
 * its start; run_frame() then drives starts, steps, sequences and late steps between the stages of
 * the systems. Destruction and scene loads asked for during a frame are mostly queued and carried
 * out at fixed points of it, so that pointers held by running code stay valid until then. Flags on
 * the components keep each hook from running twice.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/util/log.h"
#include "engine/util/large_pages.h"
#include "engine/util/prefetch.h"

namespace engine {

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      clock_(std::make_unique<SystemClock>()),
      data_folder_(config_.data_dir),
      prefs_(data_folder_),
      sequences_(time_),
      survivors_(std::make_unique<Scene>(*this, "survivors", -1)) {
  survivors_->running_ = true;
  if (config_.large_pages) large_pages_ = std::make_unique<memory::LargePages>();
}

Engine::~Engine() {
  // Tear the scenes down while the systems they talk to still exist.
  if (scene_) {
    while (!scene_->roots_.empty()) destroy_now(*scene_->roots_.back());
  }
  while (!survivors_->roots_.empty()) destroy_now(*survivors_->roots_.back());
  // Sequences are cleared only after the scenes are gone, because destroy_now() above still asks
  // sequences_ to stop each component's own.
  scene_.reset();
  async_.reset();
  sequences_.clear();
  system_order_.clear();
  system_index_.clear();
  systems_.clear();
}

// ---------------------------------------------------------------------------------------------
// Components

void Engine::register_tree(SceneObject& root) {
  root.for_each_in_tree([&](SceneObject& o) {
    for (auto& c : o.components_)
      if (c->order_ == 0) register_component(*c);
  });
}

void Engine::register_component(Component& c) {
  if (c.order_ != 0) return;
  // Counting starts at 1, since an order of 0 marks a component that is not registered.
  c.order_ = ++next_order_;
  ++live_components_;
  // Only a class with a step of its own is listed (decided from the class, see Cloneable).
  if (c.has_step_) {
    // The remembered index lets unlist() blank the entry without searching the list.
    c.step_slot_ = static_cast<std::int32_t>(steppers_.size());
    steppers_.push_back(&c);
  }
  if (c.has_late_step_) {
    c.late_step_slot_ = static_cast<std::int32_t>(late_steppers_.size());
    late_steppers_.push_back(&c);
  }
}

// Brings a component up on an active object. Each flag is set before its hook is called, so a hook
// that leads back here does not run the same hook again.
void Engine::component_activated(Component& c) {
  if (c.destroy_pending_) return;
  SceneObject& obj = *c.object_;
  if (!c.woken_) {
    c.woken_ = true;
    c.wake();
    // wake() may have deactivated the object. The component then counts as woken, and its next
    // activation goes straight on to on_enable().
    if (!obj.active_in_hierarchy_) return;
  }
  if (c.enabled_ && !c.enabled_called_) {
    c.enabled_called_ = true;
    c.on_enable();
    // Enabling again after a disable calls on_enable() each time but queues no second start.
    if (!c.started_ && !c.start_pending_) {
      c.start_pending_ = true;
      start_queue_.push_back(&c);
    }
  }
}

void Engine::component_deactivated(Component& c) {
  if (c.enabled_called_) {
    c.enabled_called_ = false;
    c.on_disable();
  }
  // Sequences end when the object is deactivated or the component destroyed; enable_changed()
  // leaves them running when only the component is disabled.
  sequences_.stop_owner(c);
}

void Engine::enable_changed(Component& c) {
  if (c.enabled_)
    component_activated(c);
  else if (c.enabled_called_) {
    c.enabled_called_ = false;
    c.on_disable();
  }
}

void Engine::run_starts() {
  // Starts may add components whose own start then runs in this same pass.
  while (!start_queue_.empty()) {
    std::vector<Component*> batch;
    // The swap leaves start_queue_ free to take what these starts add, which the outer loop then
    // picks up as the next batch.
    batch.swap(start_queue_);
    // Mostly queued in creation order already: a crowd's copies wake in the order they were made,
    // after the few others of the frame. Only the unordered head is sorted, then merged in.
    const auto earlier = [](Component* a, Component* b) { return a->order_ < b->order_; };
    // Walks back from the end while the order keeps falling, so tail ends at the first entry of
    // the sorted run. For orders 9, 3, 5, 6 it stops at 3; the head holding 9 is sorted and merged
    // in, giving 3, 5, 6, 9.
    auto tail = batch.end();
    while (tail != batch.begin() && (tail == batch.end() || !earlier(*tail, *(tail - 1)))) --tail;
    if (tail != batch.begin()) {
      std::sort(batch.begin(), tail, earlier);
      std::inplace_merge(batch.begin(), tail, batch.end(), earlier);
    }
    for (Component* c : batch) {
      // Cleared even when the start is skipped below, so a component disabled before its start can
      // be queued again when it is next enabled.
      c->start_pending_ = false;
      if (c->started_ || c->destroy_pending_ || !c->is_active_and_enabled()) continue;
      c->started_ = true;
      c->start();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::run_frame(double unscaled_dt) {
  // Everything a frame saves (a trade's records and the preference keys that go with it) is one
  // commit, made when the frame ends: a crash never leaves half of it on disk.
  DataFolder::Transaction saves = data_folder_.transaction();
  in_frame_ = true;
  time_.begin_frame(unscaled_dt);

  for (std::size_t k = 0; k < system_order_.size(); ++k) system_order_[k]->input_stage();

  // Loads come before the starts, so components woken by a new scene get start() and their first
  // step() in this same frame.
  advance_loads();

  for (std::size_t k = 0; k < system_order_.size(); ++k) system_order_[k]->ui_stage();

  run_starts();

  for (std::size_t k = 0; k < system_order_.size(); ++k) system_order_[k]->physics_stage();

  run_steps(steppers_, false);

  // Sequences resume after the steps and before animation, so they see what this frame's steps
  // changed.
  sequences_.resume_due();

  for (std::size_t k = 0; k < system_order_.size(); ++k) system_order_[k]->animate_stage();

  run_steps(late_steppers_, true);

  for (std::size_t k = 0; k < system_order_.size(); ++k) system_order_[k]->draw_stage();

  // Comes after drawing, so objects passed to destroy() during the frame still exist for every
  // stage above.
  end_of_frame_destroy();
  if (large_pages_) large_pages_->offer();
  in_frame_ = false;
}

// Steps the list and compacts it on the way: destroyed entries drop out. Components registered during the pass were appended; they keep their
// place for the next frame.
void Engine::run_steps(std::vector<Component*>& list, bool late) {
  auto slot = [late](Component& c) -> std::int32_t& { return late ? c.late_step_slot_ : c.step_slot_; };
  // The length is fixed here, so components appended by a step are not stepped in this pass.
  const std::size_t n = list.size();
  std::size_t w = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kPrefetchItems < n) prefetch(list[i + kPrefetchItems]);
    if (i + kPrefetchPointees < n)
      if (const Component* ahead = list[i + kPrefetchPointees]) prefetch(ahead->object_);
    // Taken as a copy of the pointer, because a step that registers components can make the list
    // reallocate. A null is an entry blanked by unlist().
    Component* c = list[i];
    if (!c) continue;
    // A component waits here until run_starts() has started it. One that is disabled or inactive
    // keeps its place in the list and is only passed over.
    if (c->started_ && c->enabled_ && c->object_->active_in_hierarchy_) {
      if (late)
        c->late_step();
      else
        c->step();
    }
    // The slot must follow the move, or unlist() would later blank another component's entry. In
    // [A, null, B], B moves from 2 to 1. w never passes i, so no unread entry is overwritten.
    slot(*c) = static_cast<std::int32_t>(w);
    list[w++] = c;
  }
  // Moves the entries appended during the pass down behind the ones kept, with their slots, before
  // the list is cut to w.
  for (std::size_t i = n; i < list.size(); ++i)
    if (Component* c = list[i]) {
      slot(*c) = static_cast<std::int32_t>(w);
      list[w++] = c;
    }
  list.resize(w);
}

// Blanks the entries instead of erasing them, so the slots of other components stay right and a
// run_steps() pass under way is not disturbed. Setting order_ to 0 makes a second call do nothing.
void Engine::unlist(Component& c) {
  if (c.order_ == 0) return;
  if (c.step_slot_ >= 0) steppers_[static_cast<std::size_t>(c.step_slot_)] = nullptr;
  if (c.late_step_slot_ >= 0) late_steppers_[static_cast<std::size_t>(c.late_step_slot_)] = nullptr;
  c.step_slot_ = c.late_step_slot_ = -1;
  c.order_ = 0;
  --live_components_;
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Engine::destroy(SceneObject& obj) {
  // The flag keeps an object from being queued twice, which would otherwise destroy it twice.
  if (obj.destroy_pending_) return;
  obj.destroy_pending_ = true;
  destroy_queue_.push_back(&obj);
}

void Engine::destroy(Component& c) {
  if (c.destroy_pending_) return;
  c.destroy_pending_ = true;
  c.object_->forget_found();
  destroy_component_queue_.push_back(&c);
}

// Only notes the due time. With 3 seconds asked for at time 10, the object goes at the end of the
// first frame whose time is at least 13.
void Engine::destroy_after(SceneObject& obj, double seconds) { delayed_destroy_.push_back({time_.now() + seconds, &obj}); }

void Engine::end_of_frame_destroy() {
  if (!delayed_destroy_.empty()) {
    const double now = time_.now();
    for (auto& d : delayed_destroy_)
      if (d.at <= now)
        if (SceneObject* o = d.obj.get()) destroy(*o);
    // Also drops entries whose object was destroyed some other way before its time came.
    std::erase_if(delayed_destroy_, [&](const Delayed& d) { return d.at <= now || !d.obj; });
  }

  // Disable and destroy hooks may queue more destruction, so this repeats until both queues stay
  // empty, all within the same frame.
  while (!destroy_component_queue_.empty() || !destroy_queue_.empty()) {
    std::vector<Component*> comps;
    comps.swap(destroy_component_queue_);
    for (Component* c : comps) {
      // Skip components whose object goes too; that object's destruction covers them.
      bool object_going = false;
      for (SceneObject* o = c->object_; o; o = o->parent_) object_going |= o->destroy_pending_;
      if (!object_going) destroy_component_now(*c);
    }

    std::vector<SceneObject*> objs;
    objs.swap(destroy_queue_);
    // Only the top-most pending objects: destroying them frees their pending descendants.
    std::vector<SceneObject*> tops;
    // If a parent and its child are both queued, only the parent is kept: destroying it frees the
    // child, whose pointer must not be used afterwards.
    for (SceneObject* o : objs) {
      bool ancestor_going = false;
      for (SceneObject* p = o->parent_; p; p = p->parent_) ancestor_going |= p->destroy_pending_;
      if (!ancestor_going) tops.push_back(o);
    }
    for (SceneObject* o : tops) destroy_now(*o);
  }
}

void Engine::destroy_component_now(Component& c) {
  component_deactivated(c);
  if (c.woken_) c.on_destroy();
  // Deactivation has already stopped the sequences, but on_destroy() may have started new ones,
  // which must not outlive their owner.
  sequences_.stop_owner(c);
  // Takes the component out of the start queue and the step lists before it is freed, so that
  // neither keeps a dangling pointer.
  if (c.start_pending_) std::erase(start_queue_, &c);
  unlist(c);
  SceneObject& owner = *c.object_;
  owner.forget_found();
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);  // frees c
}

// Destroys a whole subtree at once, in passes: deactivation, hooks, removal from the engine's
// lists, and last the freeing through whoever owns the object, its parent or its scene.
void Engine::destroy_now(SceneObject& obj) {
  obj.destroy_pending_ = true;
  // Disable hooks run while the whole subtree still exists, then destroy hooks, leaves last.
  obj.refresh_active(false);
  std::vector<SceneObject*> order;
  obj.for_each_in_tree([&](SceneObject& o) { order.push_back(&o); });
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    for (auto& c : (*it)->components_) {
      c->destroy_pending_ = true;
      (*it)->forget_found();
      component_deactivated(*c);
      if (c->woken_) c->on_destroy();
      sequences_.stop_owner(*c);
    }
  }
  // A separate pass after all the hooks, since those may still queue objects for destruction or
  // register components; nothing in this tree may stay in a queue once it is freed.
  for (SceneObject* o : order) {
    for (auto& c : o->components_) {
      if (c->start_pending_) std::erase(start_queue_, c.get());
      unlist(*c);
    }
    std::erase(destroy_queue_, o);
  }
  if (obj.parent_) {
    obj.parent_->detach_child(obj);  // frees it
  } else if (obj.scene_) {
    obj.scene_->release_root(obj);  // frees it
  }
}

// ---------------------------------------------------------------------------------------------
// Copies

std::unique_ptr<SceneObject> Engine::copy_tree(const SceneObject& src, RefRemap& remap, std::vector<Component*>& copies) {
  // Copies an object and, by recursion, its children, noting each original and its copy in remap.
  // The copied components still hold the original's references; instantiate_in() re-points them
  // afterwards.
  auto dst = std::make_unique<SceneObject>(src.name);
  dst->tag = src.tag;
  dst->layer = src.layer;
  if (!src.active_self()) dst->set_active(false);
  dst->transform().set_local_position(src.transform().local_position());
  dst->transform().set_local_rotation(src.transform().local_rotation());
  dst->transform().set_local_scale(src.transform().local_scale());
  remap.add_object(&src, dst.get());
  remap.add_transform(&src.transform(), &dst->transform());
  dst->components_.reserve(src.components_.size());
  dst->children_.reserve(src.children_.size());
  for (auto& c : src.components_) {
    if (c->destroy_pending_) continue;
    std::unique_ptr<Component> cc = c->clone();
    Component& ref = *cc;
    // The component's copy constructor leaves object_ null, so it is linked to its new object
    // here.
    ref.object_ = dst.get();
    remap.add_component(c.get(), &ref);
    dst->components_.push_back(std::move(cc));  // a new object: nothing found yet
    copies.push_back(&ref);
  }
  for (auto& ch : src.children_) {
    auto child = copy_tree(*ch, remap, copies);
    child->parent_ = dst.get();
    child->transform_.up_ = &dst->transform_;
    dst->children_.push_back(std::move(child));
  }
  return dst;
}

namespace {

// Objects and components of a tree, for sizing the lists of one copy up front.
void count_tree(const SceneObject& o, std::size_t& objects, std::size_t& components) {
  // Components waiting for destruction are counted although copy_tree() skips them, so the totals
  // are an upper bound, which is enough for reserving.
  ++objects;
  components += o.components().size();
  for (std::size_t i = 0; i < o.child_count(); ++i) count_tree(*o.child(i), objects, components);
}

}  // namespace

SceneObject& Engine::instantiate_in(Scene& scene, const SceneObject& original) {
  RefRemap remap;
  std::vector<Component*> copies;
  std::size_t objects = 0, components = 0;
  count_tree(original, objects, components);
  // For example, 3 objects with 5 components make room for 2 × 3 + 5 = 11 entries.
  remap.reserve(2 * objects + components);  // each object, its transform, each component
  copies.reserve(components);
  auto root = copy_tree(original, remap, copies);
  // Runs only once the whole tree is copied, because a field may point at an object or component
  // that is copied later than its holder.
  for (Component* c : copies) c->remap_refs(remap);
  SceneObject& ref = *root;
  scene.adopt_root(std::move(root));
  return ref;
}

SceneObject& Engine::instantiate(const SceneObject& original, SceneObject* parent) {
  // The copy goes to the parent's scene if there is one, else to the current scene, else to the
  // survivors, which exist even before any scene is opened.
  Scene* target = parent && parent->scene_ ? parent->scene_ : scene_.get();
  if (!target) target = survivors_.get();
  SceneObject& copy = instantiate_in(*target, original);
  if (parent) copy.set_parent(parent, false);
  return copy;
}

SceneObject& Engine::instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
  // The given pose is applied after the copy has joined its scene and parent, replacing the one
  // copied from the original.
  SceneObject& copy = instantiate(original, parent);
  copy.transform().set_position_and_rotation(position, rotation);
  return copy;
}

// ---------------------------------------------------------------------------------------------
// Finding

SceneObject* Engine::find(std::string_view name, bool include_inactive) const {
  return find_first([&](SceneObject& o) { return o.name == name && (include_inactive || o.active_in_hierarchy()); });
}

SceneObject* Engine::find_with_tag(std::string_view tag) const {
  return find_first([&](SceneObject& o) { return o.tag == tag && o.active_in_hierarchy(); });
}

std::vector<SceneObject*> Engine::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for_each_object([&](SceneObject& o) {
    if (o.tag == tag && o.active_in_hierarchy()) out.push_back(&o);
  });
  return out;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::make_survivor(SceneObject& obj) {
  if (obj.survivor_) return;
  // Only a root can be handed from one scene to another, so the object leaves its parent first.
  if (obj.parent_) obj.set_parent(nullptr, true);
  if (!obj.scene_ || obj.scene_ == survivors_.get()) {
    obj.survivor_ = true;
    return;
  }
  auto self = obj.scene_->release_root(obj);
  if (!self) return;
  obj.survivor_ = true;
  // Every object of the tree must name its new scene: destroy_now() releases a root through
  // scene_, and instantiate() places copies by it.
  self->for_each_in_tree([&](SceneObject& o) { o.scene_ = survivors_.get(); });
  survivors_->roots_.push_back(std::move(self));
}

std::unique_ptr<Scene> Engine::build_scene(const SceneEntry& entry) {
  auto s = std::make_unique<Scene>(*this, entry.name, entry.build_index);
  // The scene is filled before it becomes scene_ and before its roots are activated, so an
  // asynchronous load can hold it ready until it is allowed in.
  if (entry.build) entry.build(*s);
  return s;
}

void Engine::activate_scene(Scene& s) {
  s.running_ = true;
  // A root may leave the scene while it wakes (keep_across_scenes), so walk a copy of the list.
  std::vector<SceneObject*> roots;
  roots.reserve(s.roots_.size());
  for (auto& r : s.roots_) roots.push_back(r.get());
  for (SceneObject* r : roots) r->refresh_active(true);
}

// Destroys the old scene's objects at once rather than queueing them, so their hooks have finished
// before anything in the new scene wakes. Systems hear of the change after the new roots have been
// activated.
void Engine::swap_in(std::unique_ptr<Scene> next) {
  if (scene_) {
    while (!scene_->roots_.empty()) destroy_now(*scene_->roots_.back());
  }
  scene_ = std::move(next);
  activate_scene(*scene_);
  // By index: a stage may create a system on first use, which appends to the list.
  for (std::size_t k = 0; k < system_order_.size(); ++k) system_order_[k]->scene_replaced(*scene_);
}

bool Engine::open_scene(int build_index) {
  const SceneEntry* e = table_.find(build_index);
  if (!e) {
    log::error("No scene at build index " + std::to_string(build_index));
    return false;
  }
  // Swaps immediately, unlike load_scene(), so it must not be called from a component of the scene
  // being replaced.
  swap_in(build_scene(*e));
  return true;
}

bool Engine::load_scene(std::string_view name) {
  const SceneEntry* e = table_.find(name);
  if (!e) {
    log::error("No scene named \"" + std::string(name) + "\"");
    return false;
  }
  // Only remembered here; advance_loads() swaps at its place in the next frame stage, so the
  // caller's scene survives the call. A later request replaces an earlier one.
  pending_immediate_ = e;
  return true;
}

bool Engine::load_scene(int build_index) {
  const SceneEntry* e = table_.find(build_index);
  if (!e) {
    log::error("No scene at build index " + std::to_string(build_index));
    return false;
  }
  pending_immediate_ = e;
  return true;
}

std::shared_ptr<AsyncLoad> Engine::load_scene_async(int build_index) {
  auto load = std::make_shared<AsyncLoad>();
  load->build_index_ = build_index;
  if (!table_.find(build_index)) {
    log::error("No scene at build index " + std::to_string(build_index));
    return load;  // never progresses
  }
  // Takes the place of any load under way, whose handle then makes no more progress. An unknown
  // index returns above and leaves the current load alone.
  async_ = load;
  return load;
}

void Engine::advance_loads() {
  if (pending_immediate_) {
    const SceneEntry* e = pending_immediate_;
    pending_immediate_ = nullptr;
    // An immediate load wins over an asynchronous one and drops it, even if its scene is already
    // built.
    async_.reset();
    swap_in(build_scene(*e));
    return;
  }
  if (!async_) return;
  AsyncLoad& load = *async_;
  if (!load.scene_) {
    // Progress up to 0.9 is paced by time: with load_seconds = 2 it grows by 0.45 a second and
    // gets there after 2 s. With 0 it gets there on the first frame that has any elapsed time.
    const double rate = config_.load_seconds > 0 ? 0.9 / config_.load_seconds : 1e9;
    load.progress_ = static_cast<float>(std::min(0.9, load.progress_ + time_.unscaled_delta() * rate));
    if (load.progress_ >= 0.9f) {
      load.progress_ = 0.9f;
      // The scene is built in one go here, once the paced part is over, and then waits at 0.9
      // until allow_activation is set.
      load.scene_ = build_scene(*table_.find(load.build_index_));
    }
  }
  if (load.scene_ && load.allow_activation) {
    auto keep = async_;  // the handle outlives the swap for whoever polls it
    // Cleared before the swap, because a component waking in the new scene may start another load,
    // which a later reset would throw away.
    async_.reset();
    swap_in(std::move(load.scene_));
    load.progress_ = 1.0f;
    load.done_ = true;
  }
}

}  // namespace engine
