/*
 * Flattens the visible canvases into a sorted list of elements, then uses it both to draw and to
 * find what lies under a pointer. gather() builds that list for collect_draw_items(), which walks
 * it forward, and for the hit tests, which walk it backward so that what is drawn last is hit
 * first. The walk reads the parts_ records that components fill through add_part() and
 * remove_part(). ui_stage() feeds touches or the mouse to handle_pointer(), which updates hover,
 * then press, drag and release, in that order. The targets chosen at press stay in the Pointer
 * until release.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// ---------------------------------------------------------------------------------------------
// Gathering: the elements of every visible canvas, grouped by draw slot, in draw order.

namespace {

// One graphic with all it inherits already worked out. `rect` is in the element's own space, and
// `to_canvas` takes it to the units of the root canvas.
struct Element {
  SceneObject* obj;
  const Graphic* graphic;
  Affine2 to_canvas;
  Rect rect;
  float alpha;
  bool blocks;
};

// Elements that sort as one block. A nested canvas that overrides sorting opens its own group, but
// `root` stays the outermost canvas, because scale and render mode are read from there.
struct Group {
  int sort_order = 0;
  std::vector<int> path;  // hierarchy position of the canvas that opened the group
  const Canvas* root = nullptr;
  std::vector<Element> items;
};

// Position in the hierarchy as a list of indices from the top, survivors after the scene.
void hierarchy_path(const SceneObject& obj, std::vector<int>& out) {
  out.clear();
  const SceneObject* top = &obj;
  for (const SceneObject* o = &obj; o; o = o->parent()) {
    top = o;
    if (o->parent()) out.push_back(static_cast<int>(o->sibling_index()));
  }
  int root_index = 0;
  if (const Scene* s = top->scene()) {
    const auto& roots = s->roots();
    for (std::size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == top) root_index = static_cast<int>(i);
  }
  out.push_back(root_index);
  out.push_back(top->survives_scene_change() ? 1 : 0);
  // Collected from the object upward, so it is turned round: the third child of the scene's second
  // root gives 2, 1, 0 and ends as {0, 1, 2}. Compared as vectors, a parent's path is a prefix of
  // its child's and sorts before it.
  std::reverse(out.begin(), out.end());
}

class Gatherer {
 public:
  Gatherer(const UiSystem& ui, std::vector<Group>& groups, bool hits_only)
      : ui_(ui), groups_(groups), hits_only_(hits_only) {}

  // Nested canvases are skipped here because visit() reaches them from their root. World-space
  // canvases are left out when gathering for hits.
  void add_root(const Canvas& canvas) {
    if (!canvas.visible() || !canvas.is_root()) return;
    if (hits_only_ && canvas.render_mode != RenderMode::screen_overlay) return;
    const std::size_t g = open_group(canvas, canvas.sort_order, canvas);
    // The walk starts at the canvas object, so fading and ray blocking from groups above it must
    // be fetched first.
    const SceneObject* parent = canvas.object().parent();
    const float alpha = parent ? group_alpha(*parent) : 1.0f;
    const bool blocks = parent ? group_blocks_raycasts(*parent) : true;
    safe_ = canvas.safe_rect();
    safe_margin_ = canvas.safe_margin_units();
    visit(canvas.object(), g, Affine2{}, canvas.canvas_rect(), alpha, blocks, true);
  }

 private:
  std::size_t open_group(const Canvas& opener, int sort_order, const Canvas& root) {
    Group grp;
    grp.sort_order = sort_order;
    hierarchy_path(opener.object(), grp.path);
    grp.root = &root;
    groups_.push_back(std::move(grp));
    // An index, not a reference: opening another group may move the vector's contents.
    return groups_.size() - 1;
  }

  void visit(SceneObject& o, std::size_t g, const Affine2& parent_tc, const Rect& parent_rect, float alpha,
             bool blocks, bool is_root) {
    // Returning here, or at a disabled nested canvas below, drops the whole subtree.
    if (!o.active_in_hierarchy()) return;
    const UiParts* parts = ui_.parts(o);
    Affine2 tc = parent_tc;
    Rect rect = parent_rect;
    if (parts) {
      if (!is_root && parts->canvas) {
        const Canvas& c = *parts->canvas;
        if (!c.enabled()) return;
        // `g` is this call's own copy, so the new group takes this object and its descendants
        // while its siblings stay in the old one.
        if (c.override_sorting) g = open_group(c, c.sort_order, *groups_[g].root);
      }
      // The root's rectangle came in from canvas_rect(), so its own RectTransform is not applied
      // again.
      if (!is_root && parts->rect) {
        const Rect within = parts->rect->safe_inset ? layout::inset_sides(parent_rect, safe_margin_) : parent_rect;
        tc = parent_tc.then(layout::element_to_parent(*parts->rect, within));
        rect = layout::element_rect(*parts->rect, within);
      }
      for (const CanvasGroup* cg : parts->groups) {
        if (!cg->enabled()) continue;
        // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. A group that ignores its parents
        // starts afresh at its own 0.5, and its blocking replaces the inherited value too.
        if (cg->ignore_parent_groups) {
          alpha = cg->alpha;
          blocks = cg->blocks_raycasts;
        } else {
          alpha *= cg->alpha;
          blocks = blocks && cg->blocks_raycasts;
        }
      }
      // Only this object's graphics are skipped when rays are not blocked. The children are still
      // visited, as a group below may ignore its parents and block again.
      if (!hits_only_ || blocks) {
        for (const Graphic* gr : parts->graphics) {
          if (!gr->enabled() || (hits_only_ && !gr->raycast_target)) continue;
          groups_[g].items.push_back({&o, gr, tc, rect, alpha, blocks});
        }
      }
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) {
      SceneObject& child = *o.child(i);
      // What lies straight on the canvas keeps to its safe area, unless it is meant to cover it all.
      const UiParts* cp = is_root ? ui_.parts(child) : nullptr;
      const RectTransform* crt = cp ? cp->rect : nullptr;
      visit(child, g, tc, is_root && !(crt && crt->edge_to_edge) ? safe_ : rect, alpha, blocks, false);
    }
  }

  const UiSystem& ui_;
  std::vector<Group>& groups_;
  bool hits_only_;
  Rect safe_;  // of the root canvas being visited
  float safe_margin_ = 0;
};

// Equal sort orders fall back to hierarchy position, so the order in which canvases registered
// does not decide what is on top. The elements hold plain pointers, so the list is built anew for
// each query and not kept.
void gather(const UiSystem& ui, bool hits_only, std::vector<Group>& groups) {
  groups.clear();
  Gatherer g(ui, groups, hits_only);
  for (const Canvas* c : ui.canvases()) g.add_root(*c);
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    if (a.sort_order != b.sort_order) return a.sort_order < b.sort_order;
    return a.path < b.path;
  });
}

// An overlay canvas is only scaled: at a factor of 2, the point (10, 5) lands on pixel (20, 10).
// Other modes keep the identity and stay in canvas units.
Affine2 canvas_to_screen(const Canvas& root) {
  Affine2 s;
  if (root.render_mode == RenderMode::screen_overlay) s.m = glm::mat2(root.scale_factor());
  return s;
}

// The nearest object, from `from` upward, with an enabled component implementing H.
template <class H>
SceneObject* handler_owner(SceneObject* from) {
  // An object whose matching component is disabled is passed over and the search goes on upward.
  // This is how a press on a label inside a button finds the button.
  for (SceneObject* o = from; o; o = o->parent())
    for (const auto& c : o->components())
      if (c->is_active_and_enabled() && dynamic_cast<H*>(c.get())) return o;
  return nullptr;
}

// Calls `f` on every enabled component of `obj` implementing H. The list is copied first, as a
// handler may add or remove components.
template <class H, class F>
void call_handlers(SceneObject* obj, F&& f) {
  // Null is accepted so that callers can pass a weak reference's get() directly.
  if (!obj) return;
  std::vector<H*> hs;
  for (const auto& c : obj->components())
    if (c->is_active_and_enabled())
      if (auto* h = dynamic_cast<H*>(c.get())) hs.push_back(h);
  for (H* h : hs) f(*h);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

UiSystem::UiSystem(Engine& engine) : engine_(engine) { engine.system<Input>(); }

void UiSystem::add_canvas(Canvas& c) {
  if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiSystem::remove_canvas(Canvas& c) { std::erase(canvases_, &c); }

// The tests are independent, not a chain, so a component that is several of these types is filed
// under each. A second canvas or rect replaces the first, while groups and graphics add up.
void UiSystem::add_part(Component& c) {
  UiParts& p = parts_[&c.object()];
  if (auto* x = dynamic_cast<Canvas*>(&c)) p.canvas = x;
  if (auto* x = dynamic_cast<RectTransform*>(&c)) p.rect = x;
  if (auto* x = dynamic_cast<CanvasGroup*>(&c)) p.groups.push_back(x);
  if (auto* x = dynamic_cast<Graphic*>(&c)) p.graphics.push_back(x);
}

void UiSystem::remove_part(Component& c) {
  auto it = parts_.find(&c.object());
  if (it == parts_.end()) return;
  UiParts& p = it->second;
  if (p.canvas == &c) p.canvas = nullptr;
  if (p.rect == &c) p.rect = nullptr;
  std::erase_if(p.groups, [&](CanvasGroup* g) { return static_cast<Component*>(g) == &c; });
  std::erase_if(p.graphics, [&](Graphic* g) { return static_cast<Component*>(g) == &c; });
  // Records are keyed by object address. Dropping an empty one makes parts() return null again and
  // keeps a later object at the same address from finding it.
  if (!p.canvas && !p.rect && p.groups.empty() && p.graphics.empty()) parts_.erase(it);
}

void register_part(Component& c) {
  if (Engine* e = c.engine()) e->system<UiSystem>().add_part(c);
}

void unregister_part(Component& c) {
  if (Engine* e = c.engine())
    if (auto* ui = e->find_system<UiSystem>()) ui->remove_part(c);
}

// No up, exit or end-drag events are sent. A finger still down gets a fresh Pointer that only
// hovers until its next press begins.
void UiSystem::scene_replaced(Scene&) {
  pointers_.clear();
}

SceneObject* UiSystem::hit_test(Vec2 screen_px) const {
  std::vector<Group> groups;
  gather(*this, true, groups);
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
    const Affine2 to_screen = canvas_to_screen(*g->root);
    for (auto e = g->items.rbegin(); e != g->items.rend(); ++e) {
      // The point is taken back into the element's own space, so a rotated element is tested
      // against its true shape and not a box around it.
      const Affine2 a = to_screen.then(e->to_canvas);
      if (glm::determinant(a.m) == 0) continue;  // scaled to nothing
      if (e->rect.contains(a.inverse().apply(screen_px))) return e->obj;
    }
  }
  return nullptr;
}

std::vector<SceneObject*> UiSystem::hit_test_all(Vec2 screen_px) const {
  std::vector<Group> groups;
  gather(*this, true, groups);
  std::vector<SceneObject*> out;
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
    const Affine2 to_screen = canvas_to_screen(*g->root);
    for (auto e = g->items.rbegin(); e != g->items.rend(); ++e) {
      const Affine2 a = to_screen.then(e->to_canvas);
      if (glm::determinant(a.m) == 0) continue;
      // An object with several graphics under the point is listed once, at the place of its
      // top-most one.
      if (e->rect.contains(a.inverse().apply(screen_px)) && std::find(out.begin(), out.end(), e->obj) == out.end())
        out.push_back(e->obj);
    }
  }
  return out;
}

void UiSystem::collect_draw_items(std::vector<DrawItem>& out) const {
  out.clear();
  std::vector<Group> groups;
  gather(*this, false, groups);
  for (const Group& g : groups) {
    const Affine2 to_screen = canvas_to_screen(*g.root);
    const float scale = g.root->render_mode == RenderMode::screen_overlay ? g.root->scale_factor() : 1.0f;
    for (const Element& e : g.items) {
      DrawItem d;
      d.graphic = e.graphic;
      d.canvas = g.root;
      const Affine2 a = to_screen.then(e.to_canvas);
      const Rect& r = e.rect;
      // For example, a rect at (-50, -10) of size 100 by 20, moved by (200, 100) on an overlay
      // canvas with scale 2, has its first corner at ((200 - 50) * 2, (100 - 10) * 2) = (300,
      // 180).
      d.corners[0] = a.apply({r.x, r.y});
      d.corners[1] = a.apply({r.x, r.y + r.height});
      d.corners[2] = a.apply({r.x + r.width, r.y + r.height});
      d.corners[3] = a.apply({r.x + r.width, r.y});
      d.color = e.graphic->color * e.graphic->tint;
      // Group alpha touches only the alpha channel: colour 0.8, tint 0.5 and group 0.5 give 0.2.
      d.color.a *= e.alpha;
      d.scale = scale;
      out.push_back(d);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Pointer dispatch

UiSystem::Pointer& UiSystem::pointer(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return p;
  // Adding may move the other pointers, so a reference returned earlier must not be used after
  // this.
  pointers_.push_back({});
  pointers_.back().id = id;
  return pointers_.back();
}

void UiSystem::ui_stage() {
  Input& in = engine_.system<Input>();
  // Each pointer seen this frame is marked again below; those left unmarked are let go and erased
  // at the end.
  for (auto& p : pointers_) p.alive = false;

  bool real_touch = false;
  for (const Touch& t : in.touches()) {
    if (t.from_mouse) continue;  // the mouse is handled as itself below
    real_touch = true;
    Pointer& p = pointer(t.id);
    p.alive = true;
    const bool ended = t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled;
    handle_pointer(p, t.phase == TouchPhase::began, ended, t.phase == TouchPhase::canceled, t.position, t.delta);
    if (ended) {
      // handle_pointer() has already released the press, so only the hover is left to end. The
      // sweep below then finds nothing more to send for this pointer.
      PointerEvent e{p.id, t.position, t.delta, p.press_position, nullptr};
      clear_hover(p, e);
      p.alive = false;  // lifted: forget it
    }
  }
  // While a finger is down the pointer follows it, so the mouse would repeat that finger.
  // A captured mouse turns the view and takes no part in the interface.
  if (in.mouse_present() && !real_touch && !in.pointer_captured()) {
    Pointer& p = pointer(Input::kMousePointerId);
    p.alive = true;
    handle_pointer(p, in.pointer_button_down(0), in.pointer_button_up(0), false, in.pointer_position(),
                   in.pointer_delta());
  }

  // Pointers that vanished without lifting (scene change, lost focus) let go without a click.
  for (auto& p : pointers_) {
    if (p.alive) continue;
    PointerEvent e{p.id, p.position, {0, 0}, p.press_position, nullptr};
    if (p.pressed) {
      // Same order as in release(): up, end of drag, then exit. The events carry no hit and no
      // movement.
      call_handlers<PointerUpHandler>(p.down_target.get(), [&](PointerUpHandler& h) { h.on_pointer_up(e); });
      if (p.dragging)
        call_handlers<DragHandler>(p.drag_target.get(), [&](DragHandler& h) { h.on_end_drag(e); });
      p.pressed = false;
    }
    clear_hover(p, e);
  }
  std::erase_if(pointers_, [](const Pointer& p) { return !p.alive; });
}

void UiSystem::handle_pointer(Pointer& p, bool down_now, bool up_now, bool canceled, Vec2 pos, Vec2 delta) {
  p.position = pos;
  SceneObject* hit = hit_test(pos);
  PointerEvent e{p.id, pos, delta, p.press_position, hit};
  update_hover(p, hit, e);
  if (down_now && !p.pressed) {
    press(p, hit, e);
    // `e` was built before press() set the new position, so it is brought up to date for a release
    // in this same frame.
    e.press_position = p.press_position;
  }
  if (p.pressed && !down_now) {
    if (SceneObject* dt = p.drag_target.get()) {
      // With the default threshold of 5, a press at (100, 100) moved to (103, 104) is exactly 5
      // away and begins the drag. The distance is from the press, not from the last frame, so slow
      // movement adds up.
      if (!p.dragging && glm::length(pos - p.press_position) >= drag_threshold) {
        p.dragging = true;
        call_handlers<DragHandler>(dt, [&](DragHandler& h) { h.on_begin_drag(e); });
      }
      // The first on_drag may follow on_begin_drag in the same frame. The target is fetched again
      // because the begin handler may have destroyed it.
      if (p.dragging && (delta.x != 0 || delta.y != 0))
        call_handlers<DragHandler>(p.drag_target.get(), [&](DragHandler& h) { h.on_drag(e); });
    }
  }
  // Comes after the press, so a tap that starts and ends within one frame still gets both its down
  // and its up.
  if (up_now && p.pressed) release(p, hit, e, !canceled);
}

void UiSystem::update_hover(Pointer& p, SceneObject* hit, const PointerEvent& e) {
  // Hover covers the hit object and all its ancestors. Moving from a button to a label inside it
  // therefore exits nothing and enters only the label.
  std::vector<SceneObject*> now;
  for (SceneObject* o = hit; o; o = o->parent()) now.push_back(o);
  // Leave what is no longer under the pointer, deepest first.
  for (auto& w : p.hovered) {
    SceneObject* o = w.get();
    if (o && std::find(now.begin(), now.end(), o) == now.end())
      call_handlers<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.on_pointer_exit(e); });
  }
  // Read after the exit handlers have run, as they may have destroyed some of these objects.
  std::vector<SceneObject*> before;
  for (auto& w : p.hovered)
    if (SceneObject* o = w.get()) before.push_back(o);
  // Enter what is newly under it, outermost first.
  for (auto it = now.rbegin(); it != now.rend(); ++it)
    if (std::find(before.begin(), before.end(), *it) == before.end())
      call_handlers<PointerEnterHandler>(*it, [&](PointerEnterHandler& h) { h.on_pointer_enter(e); });
  p.hovered.clear();
  for (SceneObject* o : now) p.hovered.emplace_back(o);
}

void UiSystem::clear_hover(Pointer& p, const PointerEvent& e) {
  for (auto& w : p.hovered)
    if (SceneObject* o = w.get())
      call_handlers<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.on_pointer_exit(e); });
  p.hovered.clear();
}

void UiSystem::press(Pointer& p, SceneObject* hit, const PointerEvent& e) {
  p.pressed = true;
  p.dragging = false;
  p.press_position = e.position;
  p.press_hit = hit;
  PointerEvent ev = e;
  ev.press_position = e.position;

  // Pressing anything but the selected control lets go of the selection; an interactable
  // button then takes it.
  SceneObject* button_owner = handler_owner<Button>(hit);
  // Dropped before the down handlers run and taken after them, so a handler that disables the
  // button keeps it from being selected.
  if (button_owner != selected_.get()) selected_ = nullptr;

  SceneObject* down = handler_owner<PointerDownHandler>(hit);
  p.down_target = down;
  call_handlers<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.on_pointer_down(ev); });

  if (button_owner && button_owner->active_in_hierarchy())
    if (auto* b = button_owner->get_component<Button>(); b && b->is_active_and_enabled() && b->is_interactable())
      selected_ = button_owner;

  // Click and drag owners are looked up separately, so one press can offer its click to an inner
  // object and its drag to an ancestor.
  p.click_target = handler_owner<PointerClickHandler>(hit);
  p.drag_target = handler_owner<DragHandler>(hit);
}

void UiSystem::release(Pointer& p, SceneObject* hit, const PointerEvent& e, bool click_allowed) {
  PointerEvent ev = e;
  ev.hit = hit;
  ev.press_position = p.press_position;
  p.pressed = false;
  call_handlers<PointerUpHandler>(p.down_target.get(), [&](PointerUpHandler& h) { h.on_pointer_up(ev); });
  SceneObject* click = p.click_target.get();
  // The release must lead to the same click owner as the press, not the same element: pressing a
  // button's label and letting go on its icon still clicks. A canceled touch gets its up event but
  // no click.
  if (click_allowed && click && handler_owner<PointerClickHandler>(hit) == click)
    call_handlers<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.on_pointer_click(ev); });
  if (p.dragging)
    call_handlers<DragHandler>(p.drag_target.get(), [&](DragHandler& h) { h.on_end_drag(ev); });
  p.dragging = false;
  p.down_target = nullptr;
  p.click_target = nullptr;
  p.drag_target = nullptr;
  p.press_hit = nullptr;
}

}  // namespace engine::ui
