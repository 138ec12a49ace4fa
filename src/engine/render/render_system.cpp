#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

std::uint64_t batch_key(const Mesh& mesh, const Material& m) {
  return (mesh.id() << 4) | (static_cast<std::uint64_t>(m.shading) << 2) | static_cast<std::uint64_t>(m.blend);
}

bool sees_world(const Camera& cam) { return (cam.culling_mask & 1u) != 0; }

// Point lights farther than this past their own range from the camera are not worth a slot.
constexpr float kLightReach = 30;  // [Units: m]
constexpr float kShadowPullback = 120;  // [Units: m] casters this far behind the view toward the sun still count
// The sun's picture is drawn every other frame: in between, the last one is read with the matrix
// it was drawn with, so what stands still stays exactly shadowed and what moves lags one frame
// (a walking zombie a few centimetres, about a texel). A view that moved farther than this
// share of the picture's radius draws a new one at once, so a quick turn never leaves a part of
// the view outside the picture.
constexpr float kShadowHoldMove = 0.02f;
// A part narrower than this many of the shadow picture's texels casts its coarse cut's shadow.
constexpr float kCoarseShadowTexels = 16;

// The lens detail distances are given for.
const float kDetailHalfTan = std::tan(glm::radians(30.0f));

}  // namespace

RenderSystem::DetailLens::DetailLens(const Camera& cam) {
  if (cam.orthographic) {
    // As far as a 60° lens stands to see as much.
    const float d = std::max(cam.orthographic_size, 1e-3f) / kDetailHalfTan;
    fixed2 = d * d;
  } else {
    const float k = std::tan(glm::radians(std::clamp(cam.field_of_view, 1.0f, 179.0f)) * 0.5f) / kDetailHalfTan;
    scale2 = k * k;
  }
}

bool RenderSystem::pick_detail(const Prepared& p, float seen2, const Mesh*& mesh, std::uint64_t& key) {
  if (p.draw_distance2 > 0 && seen2 > p.draw_distance2) return false;
  if (p.distant_mesh && seen2 > p.distant_distance2) {
    mesh = p.distant_mesh;
    key = p.distant_key;
  } else if (p.far_mesh && seen2 > p.far_distance2) {
    mesh = p.far_mesh;
    key = p.far_key;
  } else {
    mesh = p.mesh;
    key = p.key;
  }
  return true;
}

void RenderFrame::clear() {
  instances.clear();
  passes.clear();
  ui.clear();
  screen_ui.clear();
  world_ui.clear();
}

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {}

RenderSystem::~RenderSystem() {
  // Components that outlive the system (templates held elsewhere) must not call back into it.
  for (MeshRenderer* r : renderers_) r->system_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Registration

void RenderSystem::add(MeshRenderer& r) {
  if (r.system_) return;
  r.system_ = this;
  r.slot_ = renderers_.size();
  renderers_.push_back(&r);
}

void RenderSystem::remove(MeshRenderer& r) {
  if (r.system_ != this) return;
  const std::size_t slot = r.slot_;
  renderers_[slot] = renderers_.back();
  renderers_[slot]->slot_ = slot;
  renderers_.pop_back();
  r.system_ = nullptr;
}

void RenderSystem::add(Camera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void RenderSystem::remove(Camera& c) { std::erase(cameras_, &c); }
void RenderSystem::add(Light& l) {
  if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void RenderSystem::remove(Light& l) { std::erase(lights_, &l); }
void RenderSystem::add(RenderSettings& s) {
  if (std::find(settings_.begin(), settings_.end(), &s) == settings_.end()) settings_.push_back(&s);
}
void RenderSystem::remove(RenderSettings& s) { std::erase(settings_, &s); }

const RenderSettings& RenderSystem::settings() const {
  // Survivors' settings count only when the running scene has none of its own.
  const Scene* running = engine_.current_scene();
  for (RenderSettings* s : settings_)
    if (s->object().scene() == running) return *s;
  return settings_.empty() ? defaults_ : *settings_.front();
}

// ---------------------------------------------------------------------------------------------
// The frame

void RenderSystem::draw_stage() {
  if (!backend_ || engine_.headless()) return;
  drawing_ = true;
  build_frame();
  drawing_ = false;
  stats_ = {};
  stats_.cameras = static_cast<int>(frame_.passes.size());
  stats_.ui_items = static_cast<int>(frame_.ui.size());
  for (const CameraPass& p : frame_.passes) {
    for (const Batch& b : p.opaque) stats_.instances += static_cast<int>(b.count);
    for (const Batch& b : p.blended) stats_.instances += static_cast<int>(b.count);
  }
  stats_.culled = static_cast<int>(renderers_.size()) * stats_.cameras - stats_.instances;
  stats_.shadow_casters = frame_.shadow.enabled ? frame_.shadow.caster_count : 0;
  stats_.shadow_redrawn = frame_.shadow.enabled && frame_.shadow.redraw;
  for (const CameraPass& p : frame_.passes)
    stats_.effects += static_cast<int>(p.blended_effects_count + p.additive_effects_count + p.streaks_count);
  backend_->render(frame_, stats_);
}

void RenderSystem::fill_lighting(const Camera* world) {
  const RenderSettings& s = settings();
  LightingData& l = frame_.lighting;
  l = {};
  l.ambient = rgb(s.ambient_light);
  l.ground_ambient = rgb(s.ground_light);
  l.fog = s.fog;
  l.fog_color = rgb(s.fog_color);
  l.fog_mode = static_cast<int>(s.fog_mode);
  l.fog_start = std::max(0.0f, s.fog_start);
  l.fog_end = std::max(l.fog_start + 1e-3f, s.fog_end);
  l.fog_density = std::max(0.0f, s.fog_density);

  // The nearest point lights to the main camera, by how far it stands outside their reach.
  const Vec3 eye = world ? world->transform().position() : Vec3(0);
  light_candidates_.clear();
  auto consider = [&](Vec3 position, Vec3 color, float range) {
    if (!(range > 0) || color == Vec3(0)) return;
    const float score = glm::length(position - eye) - range;
    if (world && score > kLightReach) return;
    light_candidates_.push_back({score, {position, color, range}});
  };
  const Light* sun = nullptr;
  float best = -1;
  for (const Light* light : lights_) {
    if (light->type == LightType::directional) {
      const float power = light->intensity * (light->color.r + light->color.g + light->color.b);
      if (power > best) best = power, sun = light;
    } else {
      consider(light->transform().position(), rgb(light->color) * std::max(0.0f, light->intensity), std::max(light->range, 1e-3f));
    }
  }
  if (const auto* fx = engine_.find_system<Effects>())
    for (const EffectLight& e : fx->lights()) consider(e.position, e.current_color(), e.range);
  const auto keep = std::min<std::size_t>(light_candidates_.size(), kMaxPointLights);
  std::partial_sort(light_candidates_.begin(), light_candidates_.begin() + static_cast<std::ptrdiff_t>(keep),
                    light_candidates_.end(), [](const LightCandidate& a, const LightCandidate& b) { return a.score < b.score; });
  for (std::size_t i = 0; i < keep; ++i) l.points[l.point_count++] = light_candidates_[i].light;

  if (sun) {
    l.sun_direction = glm::normalize(sun->transform().forward());
    l.sun_color = rgb(sun->color) * std::max(0.0f, sun->intensity);
  }

  SkyData& sky = frame_.sky;
  sky = {};
  sky.enabled = s.sky;
  sky.top = rgb(s.sky_top);
  sky.horizon = rgb(s.sky_horizon);
  sky.sun_color = sun ? rgb(s.sun_disc) : Vec3(0);
  sky.sun_size = std::clamp(s.sun_size, 0.0f, 20.0f);
  sky.stars = clamp01(s.stars);
}

void RenderSystem::fill_shadow(const Camera& cam, const CameraPass& pass) {
  const RenderSettings& s = settings();
  ShadowData& sh = frame_.shadow;
  const LightingData& l = frame_.lighting;
  // The picture kept from the last drawn frame holds only while every drawn frame has one.
  KeptShadow kept = kept_shadow_;
  if (drawing_) kept_shadow_ = {};
  if (!s.shadows || l.sun_color == Vec3(0) || l.sun_direction.y > -0.05f) return;  // no sun, or one at the horizon

  // The near part of the view: its corners, from the near plane to the shadow distance.
  const float n = cam.near_clip, f = std::max(cam.far_clip, n + 0.01f);
  const float reach = std::clamp(s.shadow_distance, 5.0f, 200.0f);
  const float t = clamp01((std::min(reach, f) - n) / (f - n));
  const Mat4 inverse = glm::inverse(pass.view_projection);
  Vec3 near_corners[4], far_corners[4], corners[8];
  int k = 0;
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f}) {
      const Vec4 a = inverse * Vec4(x, y, -1, 1), b = inverse * Vec4(x, y, 1, 1);
      near_corners[k] = Vec3(a) / a.w;
      far_corners[k] = Vec3(b) / b.w;
      corners[2 * k] = near_corners[k];
      corners[2 * k + 1] = near_corners[k] + (far_corners[k] - near_corners[k]) * t;
      ++k;
    }
  Vec3 centre(0);
  for (const Vec3& p : corners) centre += p / 8.0f;
  float radius = 0;
  for (const Vec3& p : corners) radius = std::max(radius, glm::length(p - centre));
  radius = std::ceil(radius);  // a sphere that turns with the view keeps its size, so shadows hold still
  if (!std::isfinite(radius) || radius <= 0) return;

  const Vec3 dir = l.sun_direction;
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 view = glm::lookAtRH(centre - dir * (radius + kShadowPullback), centre, up);
  Mat4 proj = glm::orthoRH_NO(-radius, radius, -radius, radius, 0.0f, 2 * radius + kShadowPullback);
  // Whole texels only: the picture slides in steps of its own grid, so edges do not crawl.
  const float half = static_cast<float>(kShadowMapSize) * 0.5f;
  const Vec4 origin = proj * view * Vec4(0, 0, 0, 1);
  const Vec2 at{origin.x * half, origin.y * half};
  proj[3][0] += (std::round(at.x) - at.x) / half;
  proj[3][1] += (std::round(at.y) - at.y) / half;
  sh.enabled = true;
  sh.view_projection = proj * view;
  sh.texel = 2 * radius / static_cast<float>(kShadowMapSize);
  sh.strength = clamp01(s.shadow_strength);
  if (drawing_ && kept.usable && kept.radius == radius && glm::dot(kept.sun, dir) > 0.99999f &&
      glm::length(kept.centre - centre) <= radius * kShadowHoldMove) {
    sh.view_projection = kept.view_projection;
    sh.redraw = false;
    sh.caster_count = kept.casters;
    return;  // the kept picture is spent: the next drawn frame draws a new one
  }

  // What can show a shadow: the view out to the picture's radius (the shader has faded shadows
  // out by then). Its sides and near plane are the view's own; its floor is its lowest corner.
  const float shown = std::min(radius, f);
  ViewFrustum receivers(pass.view_projection);
  const Vec3 forward = glm::normalize(cam.transform().forward());
  receivers.planes[5] = Vec4(-forward, glm::dot(forward, pass.position) + shown);
  const float tr = clamp01((shown - n) / (f - n));
  float floor_y = near_corners[0].y;
  for (int i = 0; i < 4; ++i)
    floor_y = std::min({floor_y, near_corners[i].y, near_corners[i].y + (far_corners[i].y - near_corners[i].y) * tr});

  const ViewFrustum frustum(sh.view_projection);
  const DetailLens lens(cam);
  visible_.clear();
  for (std::uint32_t i = 0; i < prepared_.size(); ++i) {
    const Prepared& p = prepared_[i];
    const Material& m = p.renderer->material();
    if (m.blend != BlendMode::opaque || m.shading != Shading::lit || !m.cast_shadows) continue;
    const int layer = std::clamp(p.renderer->object().layer.get(), 0, 31);
    if (!(cam.culling_mask & (1u << layer))) continue;
    if (!frustum.sphere_visible(p.center, p.radius)) continue;
    // The caster's shadow runs down the light until it is below everything shown: that swept
    // sphere must reach the shown part, or the caster only darkens ground nobody sees.
    // The sweep is clipped plane by plane: what is left of it lies inside them all.
    const float drop = std::max(0.0f, (p.center.y + p.radius - floor_y) / -dir.y);
    const Vec3 end = p.center + dir * drop;
    float t0 = 0, t1 = 1;
    for (const Vec4& pl : receivers.planes) {
      const float a = glm::dot(Vec3(pl), p.center) + pl.w + p.radius, b = glm::dot(Vec3(pl), end) + pl.w + p.radius;
      if (a < 0 && b < 0) {
        t1 = -1;
        break;
      }
      if (a < 0) t0 = std::max(t0, a / (a - b));
      if (b < 0) t1 = std::min(t1, a / (a - b));
    }
    if (t0 > t1) continue;
    const Vec3 d = p.center - pass.position;
    const float seen2 = lens.seen2(glm::dot(d, d));
    if (p.shadow_distance2 > 0 && seen2 > p.shadow_distance2) continue;
    const Mesh* mesh = nullptr;
    std::uint64_t key = 0;
    if (!pick_detail(p, seen2, mesh, key)) continue;
    // A small part's shadow is a few texels, where its coarse cut casts the same shape.
    if (p.far_mesh && mesh != p.distant_mesh && 2 * p.radius < kCoarseShadowTexels * sh.texel) {
      mesh = p.far_mesh;
      key = p.far_key;
    }
    visible_.push_back({key, 0, i, mesh});
  }
  std::sort(visible_.begin(), visible_.end(), [](const Visible& a, const Visible& b) { return a.key < b.key; });
  for (const Visible& v : visible_) {
    const Prepared& p = prepared_[v.prepared];
    if (sh.casters.empty() || sh.casters.back().mesh != v.mesh)
      sh.casters.push_back({v.mesh, Shading::lit, BlendMode::opaque, static_cast<std::uint32_t>(frame_.instances.size()), 0});
    push_instance(p);
    ++sh.casters.back().count;
  }
  sh.caster_count = static_cast<int>(visible_.size());
  if (drawing_) kept_shadow_ = {true, sh.view_projection, centre, radius, dir, sh.caster_count};
}

void RenderSystem::fill_effects(CameraPass& pass, const ViewFrustum& frustum) {
  const auto* fx = engine_.find_system<Effects>();
  if (!fx) return;
  auto sprite = [&pass](const EffectSprite& s) {
    const Color c = s.current_color();
    return EffectInstance{Vec4(s.position, s.size_seen_from(pass.position)), Vec4(0), Vec4(c.r, c.g, c.b, c.a)};
  };
  // Blended sprites far to near, since they neither write nor fully trust depth.
  effect_order_.clear();
  for (std::uint32_t i = 0; i < fx->sprites().size(); ++i) {
    const EffectSprite& s = fx->sprites()[i];
    if (s.blend != EffectBlend::alpha || !frustum.sphere_visible(s.position, s.current_size())) continue;
    const Vec3 d = s.position - pass.position;
    effect_order_.push_back({glm::dot(d, d), i});
  }
  std::sort(effect_order_.begin(), effect_order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  pass.blended_effects_first = static_cast<std::uint32_t>(frame_.effects.size());
  for (const auto& [depth, i] : effect_order_) frame_.effects.push_back(sprite(fx->sprites()[i]));
  pass.blended_effects_count = static_cast<std::uint32_t>(frame_.effects.size()) - pass.blended_effects_first;

  pass.additive_effects_first = static_cast<std::uint32_t>(frame_.effects.size());
  for (const EffectSprite& s : fx->sprites())
    if (s.blend == EffectBlend::additive && frustum.sphere_visible(s.position, s.current_size())) frame_.effects.push_back(sprite(s));
  pass.additive_effects_count = static_cast<std::uint32_t>(frame_.effects.size()) - pass.additive_effects_first;

  pass.streaks_first = static_cast<std::uint32_t>(frame_.effects.size());
  for (const EffectStreak& s : fx->streaks()) {
    const Vec3 mid = (s.from + s.to) * 0.5f;
    if (!frustum.sphere_visible(mid, glm::length(s.to - s.from) * 0.5f + s.width)) continue;
    const Color c = s.current_color();
    frame_.effects.push_back({Vec4(s.from, s.width), Vec4(s.to, 0), Vec4(c.r, c.g, c.b, c.a)});
  }
  pass.streaks_count = static_cast<std::uint32_t>(frame_.effects.size()) - pass.streaks_first;
}

const RenderFrame& RenderSystem::build_frame() {
  frame_.clear();
  frame_.width = engine_.screen().width();
  frame_.height = engine_.screen().height();
  frame_.shadow = {};
  frame_.effects.clear();

  sorted_cameras_ = cameras_;
  std::stable_sort(sorted_cameras_.begin(), sorted_cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // The main camera: the first that clears the screen and sees the world.
  const Camera* world = nullptr;
  for (const Camera* cam : sorted_cameras_)
    if (cam->clear_flags == ClearFlags::solid_color && sees_world(*cam)) {
      world = cam;
      break;
    }
  fill_lighting(world);
  if (drawing_ && !world) kept_shadow_ = {};

  // World placement once per frame, shared by every camera.
  prepared_.clear();
  for (MeshRenderer* r : renderers_) {
    if (!r->mesh || r->mesh->indices().empty()) continue;
    const Mat4 model = r->transform().local_to_world();
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const Material& m = r->material();
    const Mesh* far = r->far_mesh && !r->far_mesh->indices().empty() && r->far_distance > 0 ? r->far_mesh.get() : nullptr;
    const Mesh* distant = far && r->distant_mesh && !r->distant_mesh->indices().empty() && r->distant_distance > r->far_distance
                              ? r->distant_mesh.get()
                              : nullptr;
    const float draw = std::max(r->draw_distance, 0.0f);
    const float shade = std::max(r->shadow_distance, 0.0f);
    prepared_.push_back({model, Vec3(model * Vec4(r->mesh->bounds_center(), 1)), r->mesh->bounds_radius() * scale,
                         batch_key(*r->mesh, m), far ? batch_key(*far, m) : 0, r->mesh.get(), far,
                         far ? r->far_distance * r->far_distance : 0, distant, distant ? batch_key(*distant, m) : 0,
                         distant ? r->distant_distance * r->distant_distance : 0, draw * draw, shade * shade, r});
  }

  // The interface: overlay items over everything, world-space items inside each camera's view.
  if (const auto* ui_system = engine_.find_system<ui::UiSystem>()) ui_system->collect_draw_items(frame_.ui);
  for (std::uint32_t i = 0; i < frame_.ui.size(); ++i) {
    const ui::DrawItem& d = frame_.ui[i];
    if (!d.canvas || d.canvas->render_mode == ui::RenderMode::screen_overlay) frame_.screen_ui.push_back(i);
  }

  for (const Camera* cam : sorted_cameras_) {
    fill_pass(*cam);
    if (cam == world) fill_shadow(*cam, frame_.passes.back());
  }
  return frame_;
}

void RenderSystem::push_instance(const Prepared& p) {
  InstanceData d;
  d.model = p.model;
  glm::mat3 m3(p.model);
  const glm::mat3 n = std::abs(glm::determinant(m3)) > 1e-12f ? glm::inverseTranspose(m3) : m3;
  for (int i = 0; i < 3; ++i) d.normal_matrix[i] = Vec4(n[0][i], n[1][i], n[2][i], 0);
  const Material& mat = p.renderer->material();
  const Color c = mat.color();
  const Color e = mat.emission();
  if (mat.surface != Surface::none && mat.shading == Shading::lit) {
    const float tile = mat.tile_size > 0 ? mat.tile_size : default_tile_size(mat.surface);
    d.normal_matrix[0].w = static_cast<float>(mat.surface);
    d.normal_matrix[1].w = 1.0f / std::max(tile, 0.01f);
  }
  d.color = {c.r, c.g, c.b, c.a};
  d.emission = {e.r, e.g, e.b, e.a};
  frame_.instances.push_back(d);
}

void RenderSystem::fill_pass(const Camera& cam) {
  const Vec2 screen{static_cast<float>(frame_.width), static_cast<float>(frame_.height)};
  CameraPass pass;
  pass.view = cam.view_matrix();
  pass.projection = cam.projection_matrix(cam.aspect(screen));
  pass.view_projection = pass.projection * pass.view;
  pass.position = cam.transform().position();
  pass.viewport = cam.pixel_rect(screen);
  pass.clear = cam.clear_flags;
  pass.background = cam.background;
  const ViewFrustum frustum(pass.view_projection);

  const DetailLens lens(cam);
  visible_.clear();
  for (std::uint32_t i = 0; i < prepared_.size(); ++i) {
    const Prepared& p = prepared_[i];
    const int layer = std::clamp(p.renderer->object().layer.get(), 0, 31);
    if (!(cam.culling_mask & (1u << layer))) continue;
    if (!frustum.sphere_visible(p.center, p.radius)) continue;
    const Vec3 d = p.center - pass.position;
    const float d2 = glm::dot(d, d);
    const Mesh* mesh = nullptr;
    std::uint64_t key = 0;
    if (!pick_detail(p, lens.seen2(d2), mesh, key)) continue;
    visible_.push_back({key, d2, i, mesh});
  }

  // Opaque copies grouped by key; blended ones from far to near, since they do not write depth.
  auto blended = std::stable_partition(visible_.begin(), visible_.end(), [&](const Visible& v) {
    return prepared_[v.prepared].renderer->material().blend == BlendMode::opaque;
  });
  // Near to far inside each group, so the depth test rejects hidden surfaces before shading them
  // (that matters most on a software rasteriser).
  std::sort(visible_.begin(), blended, [](const Visible& a, const Visible& b) {
    return a.key != b.key ? a.key < b.key : a.depth < b.depth;
  });
  std::sort(blended, visible_.end(), [](const Visible& a, const Visible& b) { return a.depth > b.depth; });

  auto emit = [&](std::vector<Batch>& out, auto first, auto last) {
    for (auto it = first; it != last; ++it) {
      const Prepared& p = prepared_[it->prepared];
      const Material& m = p.renderer->material();
      if (out.empty() || out.back().mesh != it->mesh || out.back().shading != m.shading || out.back().blend != m.blend) {
        out.push_back({it->mesh, m.shading, m.blend, static_cast<std::uint32_t>(frame_.instances.size()), 0});
      }
      push_instance(p);
      ++out.back().count;
    }
  };
  emit(pass.opaque, visible_.begin(), blended);
  emit(pass.blended, blended, visible_.end());

  pass.world_ui_first = static_cast<std::uint32_t>(frame_.world_ui.size());
  for (std::uint32_t i = 0; i < frame_.ui.size(); ++i) {
    const ui::DrawItem& d = frame_.ui[i];
    if (!d.canvas || d.canvas->render_mode != ui::RenderMode::world_space) continue;
    const int layer = std::clamp(d.canvas->object().layer.get(), 0, 31);
    if (!(cam.culling_mask & (1u << layer))) continue;
    frame_.world_ui.push_back({i, d.canvas->transform().local_to_world()});
  }
  pass.world_ui_count = static_cast<std::uint32_t>(frame_.world_ui.size()) - pass.world_ui_first;
  pass.sky = frame_.sky.enabled && cam.clear_flags == ClearFlags::solid_color && sees_world(cam);
  if (sees_world(cam)) fill_effects(pass, frustum);
  frame_.passes.push_back(std::move(pass));
}

}  // namespace engine
