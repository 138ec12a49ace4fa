#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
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

}  // namespace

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
  build_frame();
  stats_ = {};
  stats_.cameras = static_cast<int>(frame_.passes.size());
  stats_.ui_items = static_cast<int>(frame_.ui.size());
  for (const CameraPass& p : frame_.passes) {
    for (const Batch& b : p.opaque) stats_.instances += static_cast<int>(b.count);
    for (const Batch& b : p.blended) stats_.instances += static_cast<int>(b.count);
  }
  stats_.culled = static_cast<int>(renderers_.size()) * stats_.cameras - stats_.instances;
  backend_->render(frame_, stats_);
}

void RenderSystem::fill_lighting() {
  const RenderSettings& s = settings();
  LightingData& l = frame_.lighting;
  l = {};
  l.ambient = rgb(s.ambient_light);
  l.fog = s.fog;
  l.fog_color = rgb(s.fog_color);
  l.fog_mode = static_cast<int>(s.fog_mode);
  l.fog_start = std::max(0.0f, s.fog_start);
  l.fog_end = std::max(l.fog_start + 1e-3f, s.fog_end);
  l.fog_density = std::max(0.0f, s.fog_density);

  const Light* sun = nullptr;
  float best = -1;
  for (const Light* light : lights_) {
    if (light->type == LightType::directional) {
      const float power = light->intensity * (light->color.r + light->color.g + light->color.b);
      if (power > best) best = power, sun = light;
    } else if (l.point_count < 4) {
      PointLightData& p = l.points[l.point_count++];
      p.position = light->transform().position();
      p.color = rgb(light->color) * std::max(0.0f, light->intensity);
      p.range = std::max(light->range, 1e-3f);
    }
  }
  if (sun) {
    l.sun_direction = glm::normalize(sun->transform().forward());
    l.sun_color = rgb(sun->color) * std::max(0.0f, sun->intensity);
  }
}

const RenderFrame& RenderSystem::build_frame() {
  frame_.clear();
  frame_.width = engine_.screen().width();
  frame_.height = engine_.screen().height();
  fill_lighting();

  // World placement once per frame, shared by every camera.
  prepared_.clear();
  for (MeshRenderer* r : renderers_) {
    if (!r->mesh || r->mesh->indices().empty()) continue;
    const Mat4 model = r->transform().local_to_world();
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    prepared_.push_back({model, Vec3(model * Vec4(r->mesh->bounds_center(), 1)), r->mesh->bounds_radius() * scale,
                         batch_key(*r->mesh, r->material()), r});
  }

  // The interface: overlay items over everything, world-space items inside each camera's view.
  if (const auto* ui_system = engine_.find_system<ui::UiSystem>()) ui_system->collect_draw_items(frame_.ui);
  for (std::uint32_t i = 0; i < frame_.ui.size(); ++i) {
    const ui::DrawItem& d = frame_.ui[i];
    if (!d.canvas || d.canvas->render_mode == ui::RenderMode::screen_overlay) frame_.screen_ui.push_back(i);
  }

  sorted_cameras_ = cameras_;
  std::stable_sort(sorted_cameras_.begin(), sorted_cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (const Camera* cam : sorted_cameras_) fill_pass(*cam);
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

  visible_.clear();
  for (std::uint32_t i = 0; i < prepared_.size(); ++i) {
    const Prepared& p = prepared_[i];
    const int layer = std::clamp(p.renderer->object().layer.get(), 0, 31);
    if (!(cam.culling_mask & (1u << layer))) continue;
    if (!frustum.sphere_visible(p.center, p.radius)) continue;
    const Vec3 d = p.center - pass.position;
    visible_.push_back({p.key, glm::dot(d, d), i});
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
      if (out.empty() || out.back().mesh != p.renderer->mesh.get() || out.back().shading != m.shading ||
          out.back().blend != m.blend) {
        out.push_back({p.renderer->mesh.get(), m.shading, m.blend, static_cast<std::uint32_t>(frame_.instances.size()), 0});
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
  frame_.passes.push_back(std::move(pass));
}

}  // namespace engine
