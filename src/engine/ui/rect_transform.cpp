/*
 * Turns anchors, pivots and offsets into rectangles and maps, in canvas units or screen pixels.
 * The queries go through the file-local place(), which collects the ancestors up to the root
 * canvas and then walks back down, carrying a rectangle and a map from one element to the next.
 * Nothing is cached, so each query sees current values and costs a walk up the hierarchy. The
 * screen queries add the canvas scale on top for overlay canvases.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

Affine2 Affine2::inverse() const {
  const glm::mat2 inv = glm::inverse(m);
  // Solving p' = m * p + t for p gives inv * p' - inv * t. A singular m has no inverse, so callers
  // must rule that out first.
  return {inv, -(inv * t)};
}

namespace layout {

Rect element_rect(const RectTransform& rt, const Rect& parent_rect) {
  const Vec2 a0 = parent_rect.min() + rt.anchor_min * parent_rect.size();
  const Vec2 a1 = parent_rect.min() + rt.anchor_max * parent_rect.size();
  // Anchors at 0 and 1 in a parent 1280 wide with a size_delta of -40 give a width of 1240; equal
  // anchors leave just size_delta.
  const Vec2 size = (a1 - a0) + rt.size_delta;
  // The pivot is the origin of the element's own space: size 200 by 50 with pivot (0.5, 0) spans x
  // -100 to 100 and y 0 to 50.
  return {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
}

Rect inset_sides(Rect r, float margin) {
  r.x += margin;
  r.width -= 2 * margin;
  return r;
}

Affine2 element_to_parent(const RectTransform& rt, const Rect& parent_rect) {
  const Vec2 a0 = parent_rect.min() + rt.anchor_min * parent_rect.size();
  const Vec2 a1 = parent_rect.min() + rt.anchor_max * parent_rect.size();
  const Vec2 pivot_point = a0 + (a1 - a0) * rt.pivot + rt.anchored_position;
  const Transform& tf = rt.object().transform();
  const Quat q = tf.local_rotation();
  const Vec3 s = tf.local_scale();
  // The scaled x and y axes are rotated in 3D and their z dropped; they become the columns of the
  // 2D matrix.
  const Vec3 ax = q * Vec3(s.x, 0, 0);
  const Vec3 ay = q * Vec3(0, s.y, 0);
  Affine2 a;
  a.m = glm::mat2(Vec2(ax.x, ax.y), Vec2(ay.x, ay.y));
  a.t = pivot_point;
  return a;
}

}  // namespace layout

namespace {

// The chain from the root canvas's object (excluded) down to `obj` (included), and the canvas.
const Canvas* chain_to_canvas(const SceneObject& obj, std::vector<const SceneObject*>& chain) {
  for (const SceneObject* o = &obj; o; o = o->parent()) {
    // A canvas that is not a root does not end the walk and stays in the chain as an ordinary
    // element.
    if (const Canvas* c = o->get_component<Canvas>(); c && c->is_root()) return c;
    chain.push_back(o);
  }
  return nullptr;
}

struct Placement {
  Affine2 to_canvas;
  Rect rect;
};

Placement place(const SceneObject& obj) {
  std::vector<const SceneObject*> chain;
  const Canvas* canvas = chain_to_canvas(obj, chain);
  Placement p;
  p.rect = canvas ? canvas->canvas_rect() : Rect{0, 0, 1280, 720};
  if (canvas && !chain.empty()) {
    const RectTransform* top = chain.back()->get_component<RectTransform>();
    // The chain runs child first, so its back is the element straight under the canvas, the one
    // place where edge_to_edge is read.
    if (!top || !top->edge_to_edge) p.rect = canvas->safe_rect();
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const RectTransform* rt = (*it)->get_component<RectTransform>();
    if (!rt) continue;  // a plain object fills its parent
    // The inset must come before both layout calls, since the element's map and its rectangle have
    // to be worked out from the same parent rectangle.
    if (rt->safe_inset && canvas) p.rect = layout::inset_sides(p.rect, canvas->safe_margin_units());
    // The map has to be extended before p.rect is overwritten, because it needs the parent's
    // rectangle. then() applies its argument first, so a point goes from element to parent and on
    // to the canvas.
    p.to_canvas = p.to_canvas.then(layout::element_to_parent(*rt, p.rect));
    p.rect = layout::element_rect(*rt, p.rect);
  }
  return p;
}

}  // namespace

void RectTransform::set_size(Vec2 size) {
  const SceneObject* parent = object().parent();
  Rect pr = parent ? place(*parent).rect : Rect{0, 0, 1280, 720};
  size_delta = size - (anchor_max - anchor_min) * pr.size();
}

Vec2 RectTransform::size() const { return rect().size(); }

Rect RectTransform::rect() const { return place(object()).rect; }

Affine2 RectTransform::to_canvas() const { return place(object()).to_canvas; }

Affine2 RectTransform::to_screen() const {
  const Canvas* c = root_canvas();
  Affine2 a = to_canvas();
  // Outside an overlay canvas no pixel scale is applied and the result stays in canvas units.
  if (!c || c->render_mode != RenderMode::screen_overlay) return a;
  const float s = c->scale_factor();
  Affine2 scale;
  scale.m = glm::mat2(s);
  return scale.then(a);
}

void RectTransform::screen_corners(Vec2 out[4]) const {
  const Placement p = place(object());
  Affine2 a = p.to_canvas;
  const Canvas* c = root_canvas();
  if (c && c->render_mode == RenderMode::screen_overlay) {
    Affine2 scale;
    scale.m = glm::mat2(c->scale_factor());
    a = scale.then(a);
  }
  const Rect& r = p.rect;
  // Corners are named in the element's own space, so on a rotated element out[0] need not be the
  // lowest or leftmost on screen.
  out[0] = a.apply({r.x, r.y});
  out[1] = a.apply({r.x, r.y + r.height});
  out[2] = a.apply({r.x + r.width, r.y + r.height});
  out[3] = a.apply({r.x + r.width, r.y});
}

Rect RectTransform::screen_rect() const {
  Vec2 c[4];
  screen_corners(c);
  Vec2 lo = c[0], hi = c[0];
  for (int i = 1; i < 4; ++i) {
    lo = glm::min(lo, c[i]);
    hi = glm::max(hi, c[i]);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::screen_center() const {
  Vec2 c[4];
  screen_corners(c);
  // Opposite corners of a rotated or scaled rectangle still have its centre as their midpoint,
  // wherever the pivot is.
  return (c[0] + c[2]) * 0.5f;
}

bool RectTransform::contains_screen_point(Vec2 pixel) const {
  const Placement p = place(object());
  Affine2 a = p.to_canvas;
  const Canvas* c = root_canvas();
  if (c && c->render_mode == RenderMode::screen_overlay) {
    Affine2 scale;
    scale.m = glm::mat2(c->scale_factor());
    a = scale.then(a);
  }
  // A zero scale on either axis flattens the element to a line or point, and its map cannot be
  // inverted.
  if (glm::determinant(a.m) == 0) return false;
  // Taking the pixel back into the element's own space lets a plain axis-aligned test serve
  // rotated elements too. Points on the edges count as inside.
  return p.rect.contains(a.inverse().apply(pixel));
}

void RectTransform::wake() { register_part(*this); }
void RectTransform::on_destroy() { unregister_part(*this); }

Canvas* RectTransform::root_canvas() const {
  Canvas* found = nullptr;
  // The walk goes on to the top, so the outermost canvas wins over nested ones.
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (auto* c = o->get_component<Canvas>()) found = c;
  return found;
}

}  // namespace engine::ui
