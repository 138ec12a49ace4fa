#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/letterbox.h"
#include "engine/util/log.h"

namespace engine::gl {
namespace {

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_normal0;
layout(location = 8) in vec4 i_normal1;
layout(location = 9) in vec4 i_normal2;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec4 i_emission;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_emission;
void main() {
  vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = vec3(dot(i_normal0.xyz, a_normal), dot(i_normal1.xyz, a_normal), dot(i_normal2.xyz, a_normal));
  v_color = i_color;
  v_emission = i_emission.rgb * i_emission.a;
  gl_Position = u_view_projection * world;
}
)";

constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec3 v_emission;
uniform vec3 u_camera;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform int u_point_count;
uniform vec4 u_point_position_range[4];
uniform vec3 u_point_color[4];
uniform int u_unlit;
uniform int u_fog;
uniform int u_fog_mode;
uniform vec3 u_fog_color;
uniform vec3 u_fog_params;  // start, end, density
uniform int u_additive;
out vec4 out_color;
void main() {
  vec3 base = v_color.rgb;
  vec3 c = base;
  if (u_unlit == 0) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -u_sun_direction), 0.0);
    // A little more ambient from the sky than from the ground keeps unlit sides readable.
    vec3 light = u_ambient * (0.85 + 0.15 * n.y) + u_sun_color * ndl;
    for (int i = 0; i < u_point_count; ++i) {
      vec3 d = u_point_position_range[i].xyz - v_world;
      float dist = length(d);
      float fall = clamp(1.0 - dist / u_point_position_range[i].w, 0.0, 1.0);
      light += u_point_color[i] * fall * fall * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    c = base * light;
  }
  c += v_emission;
  if (u_fog == 1) {
    float d = length(v_world - u_camera);
    float f;
    if (u_fog_mode == 0) f = clamp((d - u_fog_params.x) / (u_fog_params.y - u_fog_params.x), 0.0, 1.0);
    else if (u_fog_mode == 1) f = 1.0 - exp(-u_fog_params.z * d);
    else f = 1.0 - exp(-(u_fog_params.z * d) * (u_fog_params.z * d));
    c = mix(c, u_additive == 1 ? vec3(0.0) : u_fog_color, f);
  }
  out_color = vec4(c, v_color.a);
}
)";

const char* error_name(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM: return "invalid enum";
    case GL_INVALID_VALUE: return "invalid value";
    case GL_INVALID_OPERATION: return "invalid operation";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
    case GL_OUT_OF_MEMORY: return "out of memory";
    default: return "unknown error";
  }
}

constexpr std::uint64_t kKeepMeshFrames = 600;

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->init(error)) return nullptr;
  return r;
}

bool GlRenderer::init(std::string& error) {
  if (!mesh_program_.build(kMeshVertex, kMeshFragment, error)) return false;
  if (!ui_.init(error)) return false;
  glGenBuffers(1, &instance_vbo_);
  if (check_errors("start-up") != 0) {
    error = "OpenGL reported errors while starting";
    return false;
  }
  return true;
}

GlRenderer::~GlRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
  release_target();
}

const char* GlRenderer::renderer_name() const {
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return s ? s : "unknown";
}

int GlRenderer::check_errors(const char* where) {
  int n = 0;
  for (GLenum e = glGetError(); e != GL_NO_ERROR && n < 16; e = glGetError(), ++n)
    log::error(std::string("OpenGL ") + error_name(e) + " during " + where);
  errors_ += n;
  return n;
}

void GlRenderer::set_drawable_size(int width, int height) {
  drawable_w_ = width;
  drawable_h_ = height;
}

GlRenderer::GpuMesh& GlRenderer::upload(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.id()];
  g.last_used = frame_count_;
  if (g.vao) return g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)), mesh.vertices().data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  for (GLuint a = 3; a <= 11; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  g.index_count = static_cast<GLsizei>(mesh.indices().size());
  return g;
}

void GlRenderer::bind_instances(std::uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
  auto at = [&](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
  const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, model) + i * sizeof(Vec4)));
  for (GLuint i = 0; i < 3; ++i)
    glVertexAttribPointer(7 + i, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, normal_matrix) + i * sizeof(Vec4)));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, color)));
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, emission)));
}

void GlRenderer::release_target() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_rb_) glDeleteRenderbuffers(1, &color_rb_);
  if (depth_rb_) glDeleteRenderbuffers(1, &depth_rb_);
  fbo_ = color_rb_ = depth_rb_ = 0;
  target_w_ = target_h_ = 0;
}

void GlRenderer::ensure_target(int width, int height) {
  if (fbo_ && target_w_ == width && target_h_ == height) return;
  release_target();
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &color_rb_);
  glGenRenderbuffers(1, &depth_rb_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_rb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_rb_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log::error("The off-screen target is incomplete; drawing straight to the window");
    release_target();
    return;
  }
  target_w_ = width;
  target_h_ = height;
}

void GlRenderer::set_lighting(const RenderFrame& frame, const CameraPass& pass) {
  const LightingData& l = frame.lighting;
  ShaderProgram& p = mesh_program_;
  p.set("u_view_projection", pass.view_projection);
  p.set("u_camera", pass.position);
  p.set("u_sun_direction", l.sun_direction);
  p.set("u_sun_color", l.sun_color);
  p.set("u_ambient", l.ambient);
  p.set("u_point_count", l.point_count);
  Vec4 pos[4];
  Vec3 col[4];
  for (int i = 0; i < 4; ++i) {
    pos[i] = Vec4(l.points[i].position, l.points[i].range);
    col[i] = l.points[i].color;
  }
  glUniform4fv(p.location("u_point_position_range"), 4, &pos[0].x);
  glUniform3fv(p.location("u_point_color"), 4, &col[0].x);
  p.set("u_fog", l.fog ? 1 : 0);
  p.set("u_fog_mode", l.fog_mode);
  p.set("u_fog_color", l.fog_color);
  p.set("u_fog_params", Vec3(l.fog_start, l.fog_end, l.fog_density));
}

void GlRenderer::draw_batches(const std::vector<Batch>& batches, RenderStats& stats) {
  for (const Batch& b : batches) {
    if (!b.mesh || b.count == 0) continue;
    GpuMesh& g = upload(*b.mesh);
    glBindVertexArray(g.vao);
    bind_instances(b.first);
    mesh_program_.set("u_unlit", b.shading == Shading::unlit ? 1 : 0);
    mesh_program_.set("u_additive", b.blend == BlendMode::additive ? 1 : 0);
    if (b.blend == BlendMode::additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElementsInstanced(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    ++stats.draw_calls;
    stats.triangles += static_cast<long>(g.index_count / 3) * static_cast<long>(b.count);
  }
}

void GlRenderer::draw_world_ui(const RenderFrame& frame, const CameraPass& pass, RenderStats& stats) {
  if (pass.world_ui_count == 0) return;
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Mat4* current = nullptr;
  for (std::uint32_t i = pass.world_ui_first; i < pass.world_ui_first + pass.world_ui_count; ++i) {
    const WorldUiItem& w = frame.world_ui[i];
    if (!current || *current != w.canvas_to_world) {
      if (current) stats.draw_calls += ui_.end();
      current = &w.canvas_to_world;
      ui_.begin(pass.view_projection * w.canvas_to_world, 4);
    }
    ui_.draw(frame.ui[w.item]);
  }
  stats.draw_calls += ui_.end();
}

void GlRenderer::draw_pass(const RenderFrame& frame, const CameraPass& pass, RenderStats& stats) {
  const auto x = static_cast<GLint>(pass.viewport.x), y = static_cast<GLint>(pass.viewport.y);
  const auto w = static_cast<GLsizei>(pass.viewport.z), h = static_cast<GLsizei>(pass.viewport.w);
  if (w <= 0 || h <= 0) return;
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glDepthMask(GL_TRUE);
  if (pass.clear == ClearFlags::solid_color) {
    glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (pass.clear == ClearFlags::depth_only) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);

  mesh_program_.use();
  set_lighting(frame, pass);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our meshes wind outward-facing triangles counter-clockwise in a left-handed world; flipping
  // z into OpenGL's eye space makes them clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  draw_batches(pass.opaque, stats);

  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  draw_batches(pass.blended, stats);
  draw_world_ui(frame, pass, stats);
  glDepthMask(GL_TRUE);
}

void GlRenderer::render(const RenderFrame& frame, RenderStats& stats) {
  ++frame_count_;
  frame_w_ = std::max(frame.width, 1);
  frame_h_ = std::max(frame.height, 1);
  const bool offscreen = drawable_w_ > 0 && drawable_h_ > 0 && (drawable_w_ != frame_w_ || drawable_h_ != frame_h_);
  if (offscreen) {
    ensure_target(frame_w_, frame_h_);
  } else if (fbo_) {
    release_target();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, frame_w_, frame_h_);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Every instance of every camera in one upload; batches point into it.
  const std::size_t bytes = frame.instances.size() * sizeof(InstanceData);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  if (bytes > instance_capacity_) {
    instance_capacity_ = std::max(bytes, instance_capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);
  } else {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);  // orphan
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.instances.data());

  for (const CameraPass& pass : frame.passes) draw_pass(frame, pass, stats);

  // The interface over everything, in screen pixels.
  glViewport(0, 0, frame_w_, frame_h_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (!frame.screen_ui.empty()) {
    ui_.begin(glm::ortho(0.0f, static_cast<float>(frame_w_), 0.0f, static_cast<float>(frame_h_), -1.0f, 1.0f), 1);
    for (std::uint32_t i : frame.screen_ui) ui_.draw(frame.ui[i]);
    stats.draw_calls += ui_.end();
  }
  ui_.end_frame();
  glBindVertexArray(0);

  if (fbo_) {
    const Vec4 r = letterbox({static_cast<float>(frame_w_), static_cast<float>(frame_h_)},
                             {static_cast<float>(drawable_w_), static_cast<float>(drawable_h_)});
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable_w_, drawable_h_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, frame_w_, frame_h_, static_cast<GLint>(r.x), static_cast<GLint>(r.y),
                      static_cast<GLint>(r.x + r.z), static_cast<GLint>(r.y + r.w), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Meshes not drawn for a while (a level left behind) give their buffers back.
  if (frame_count_ % 120 == 0) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (frame_count_ - it->second.last_used > kKeepMeshFrames) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }
  check_errors("drawing");
}

Image GlRenderer::read_pixels() {
  Image img;
  if (frame_w_ <= 0 || frame_h_ <= 0) return img;
  img.width = frame_w_;
  img.height = frame_h_;
  img.rgba.resize(static_cast<std::size_t>(frame_w_) * static_cast<std::size_t>(frame_h_) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  if (!fbo_) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> rows(img.rgba.size());
  glReadPixels(0, 0, frame_w_, frame_h_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL's rows start at the bottom; images start at the top. The window's alpha means nothing.
  const std::size_t stride = static_cast<std::size_t>(frame_w_) * 4;
  for (int y = 0; y < frame_h_; ++y)
    std::copy_n(rows.data() + static_cast<std::size_t>(frame_h_ - 1 - y) * stride, stride, img.rgba.data() + static_cast<std::size_t>(y) * stride);
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  check_errors("reading pixels");
  return img;
}

}  // namespace engine::gl
