/*
 * Draws a prepared RenderFrame with OpenGL. render() uploads the frame's instances and effects,
 * refreshes the shadow map, runs each camera pass, lays the interface on top and, when picture and
 * window differ in size, scales the result into the window. Batches hold only ranges into the
 * shared instance buffer, so the upload must come before any drawing. Meshes and shader forms are
 * made on first use and cached; pass_stamp_, shadow_drawn_ and shadows_now_ carry state between
 * the steps. Every call needs the context that init() ran in to be current.
 */
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/world_shaders.h"
#include "engine/render/letterbox.h"
#include "engine/render/procedural_textures.h"
#include "engine/util/log.h"

namespace engine::gl {
namespace {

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

// Ten seconds at 60 frames a second, long enough that a mesh out of view for a moment is not
// uploaded again.
constexpr std::uint64_t kKeepMeshFrames = 600;
constexpr int kSurfaceTextureSize = 256;  // [Units: px] mipmapped: close walls sharp, far ones calm
constexpr GLint kSurfaceUnit = 1, kShadowUnit = 2;  // unit 0 is the interface's
// How many triangles may be queued before draw_batches() flushes on a software rasteriser;
// elsewhere flush_every_triangles_ is not set from it.
constexpr long kSoftwareFlushTriangles = 10000;

// Looks for the names of Mesa's two software drivers within the renderer string. A null name is
// treated as empty and so as hardware.
bool software_rasteriser(const char* name) {
  const std::string_view n = name ? name : "";
  return n.find("llvmpipe") != std::string_view::npos || n.find("softpipe") != std::string_view::npos;
}

}  // namespace

// Hands out a renderer only after init() has succeeded. On failure the half-made one is destroyed
// here, which is why the destructor checks most names before deleting them, and the reason is left
// in `error`.
std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->init(error)) return nullptr;
  return r;
}

bool GlRenderer::init(std::string& error) {
  // Remembered so the destructor can tell whether the names made below still belong to the current
  // context.
  generation_ = context_generation();
  if (software_rasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) flush_every_triangles_ = kSoftwareFlushTriangles;
  // The forms every frame needs are made now, so a shader that does not build stops the start.
  for (int form : {0, kShadowed, kPoints, kUnlit}) {
    if (!mesh_program(form, &error)) return false;
  }
  if (!shadow_program_.build(shaders::kShadowVertex, shaders::kShadowFragment, error)) return false;
  if (!sky_program_.build(shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
  if (!effect_program_.build(shaders::kEffectVertex, shaders::kEffectFragment, error)) return false;
  if (!ui_.init(error)) return false;
  glGenBuffers(1, &instance_vbo_);
  make_surfaces();
  make_shadow_target();
  // Stays without attributes: the core profile refuses to draw with no vertex array bound, even
  // when a shader needs no vertex data.
  glGenVertexArrays(1, &sky_vao_);
  glGenVertexArrays(1, &effect_vao_);
  glGenBuffers(1, &effect_vbo_);
  glBindVertexArray(effect_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, effect_vbo_);
  // Three attributes that step once per instance, not per vertex. Their pointers are left to
  // draw_effects(), which sets them anew for each range.
  for (GLuint a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);

  // Reads the errors of the whole set-up at once, as OpenGL keeps them until asked.
  if (check_errors("start-up") != 0) {
    error = "OpenGL reported errors while starting";
    return false;
  }
  return true;
}

GlRenderer::~GlRenderer() {
  // Made in a context that is gone: its names are not ours to delete any more.
  if (generation_ != context_generation()) return;
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
  if (effect_vbo_) glDeleteBuffers(1, &effect_vbo_);
  if (effect_vao_) glDeleteVertexArrays(1, &effect_vao_);
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
  if (surfaces_) glDeleteTextures(1, &surfaces_);
  if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
  if (shadow_map_) glDeleteTextures(1, &shadow_map_);
  release_target();
}

void GlRenderer::make_surfaces() {
  // Every surface's texture as one layer of an array: a single binding serves the whole world.
  const int n = kSurfaceKinds, size = kSurfaceTextureSize;
  // At 256 px a side, one layer takes 256 * 256 * 4 = 262144 bytes.
  const std::size_t layer_bytes = static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4;
  std::vector<std::uint8_t> pixels(layer_bytes * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Layer i holds surface i + 1, so the surface value 0 has no layer of its own. Each image must
    // be exactly `size` square, or its copy would run past its layer.
    const Image img = textures::surface_texture(static_cast<Surface>(i + 1), size);
    std::copy(img.rgba.begin(), img.rgba.end(), pixels.begin() + static_cast<std::ptrdiff_t>(layer_bytes * static_cast<std::size_t>(i)));
  }
  glGenTextures(1, &surfaces_);
  glActiveTexture(GL_TEXTURE0 + kSurfaceUnit);
  glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);  // half the reads of trilinear
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  // Unit 0 is made active again, because code that binds textures without choosing a unit would
  // otherwise replace the surfaces.
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::make_shadow_target() {
  glGenTextures(1, &shadow_map_);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadow_map_);
  // 16 bits span the sun's depth range in millimetres, and read and write at half the cost of 32.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  // Filtered comparisons: each lookup is already a 2 x 2 blend of lit and shaded.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a lookup return the result of comparing a reference depth with the stored one, instead
  // of the depth itself. LEQUAL means lit when the reference is no farther than what the sun saw.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadow_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_map_, 0);
  const GLenum none = GL_NONE;
  // The target has depth and no colour, so drawing and reading of colour are switched off; some
  // drivers call it incomplete otherwise.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log::warning("The shadow target is incomplete; the world is drawn without shadows");
    glDeleteFramebuffers(1, &shadow_fbo_);
    // A zero here is the lasting sign that shadows are unavailable: draw_shadow() tests it and
    // leaves shadow_drawn_ false.
    shadow_fbo_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
}

const char* GlRenderer::renderer_name() const {
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return s ? s : "unknown";
}

// Drains OpenGL's error queue into the log, adds to the running total and returns how many were
// found. The stop at 16 keeps a context that reports errors without end, such as a lost one, from
// hanging the loop.
int GlRenderer::check_errors(const char* where) {
  int n = 0;
  for (GLenum e = glGetError(); e != GL_NO_ERROR && n < 16; e = glGetError(), ++n)
    log::error(std::string("OpenGL ") + error_name(e) + " during " + where);
  errors_ += n;
  return n;
}

// Only stores the window's size; the next render() compares it with the frame's. With a width or
// height of 0 or less, the frame is drawn straight to the window.
void GlRenderer::set_drawable_size(int width, int height) {
  drawable_w_ = width;
  drawable_h_ = height;
}

// Returns the GPU copy of a mesh, making it on first use, and marks it as used this frame so the
// sweep in render() spares it. The lookup goes by id alone: vertices changed under an id already
// uploaded are not sent again. It leaves the mesh's vertex array bound only when it has just made
// it, so callers bind it themselves.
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
  // The index buffer binding is part of the vertex array's state, so it must happen while that
  // array is bound. Later draws then need to bind only the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  // Attributes 3 to 11 carry the per-instance data. They are enabled here but have no source until
  // bind_instances() points them at the instance buffer, which must happen before a draw.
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
  // A matrix attribute takes one location per column: the model matrix fills 3 to 6 and the normal
  // matrix 7 to 9, its columns also a Vec4 apart.
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, model) + i * sizeof(Vec4)));
  for (GLuint i = 0; i < 3; ++i)
    glVertexAttribPointer(7 + i, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, normal_matrix) + i * sizeof(Vec4)));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, color)));
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, emission)));
}

// Zeroing the names matters as much as deleting them: framebuffer 0 is the window, so a later bind
// of fbo_ then draws there. Deleting skips names that are 0, so a second call does nothing.
void GlRenderer::release_target() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_rb_) glDeleteRenderbuffers(1, &color_rb_);
  if (depth_rb_) glDeleteRenderbuffers(1, &depth_rb_);
  fbo_ = color_rb_ = depth_rb_ = 0;
  target_w_ = target_h_ = 0;
}

// Keeps an off-screen target of exactly the frame's size and rebuilds it only when that size
// changes.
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
    // With fbo_ back at 0 the frame goes to the window, and render() skips the final copy. The
    // next frame that needs a target tries again.
    release_target();
    return;
  }
  target_w_ = width;
  target_h_ = height;
}

// Returns the mesh shader for a combination of features, building it on first request. The form is
// a number whose bits and fog step choose the defines put before the fragment source, so unused
// features cost nothing per pixel. Returns null only when the plain form 0 does not build.
ShaderProgram* GlRenderer::mesh_program(int form, std::string* error) {
  // Masking with kForms - 1 wraps any value into the table, which holds only while kForms is a
  // power of two.
  form &= kForms - 1;
  if (ShaderProgram* made = mesh_programs_[static_cast<std::size_t>(form)]) return made;
  std::string defines;
  if (form & kUnlit) defines += "#define UNLIT 1\n";
  if (form & kShadowed) defines += "#define SHADOWS 1\n";
  if (form & kPoints) defines += "#define POINTS 1\n";
  // The fog part of the form reads 0, 1 or 2: 1 and 2 become FOG_EXP 1 and FOG_EXP 2, while 0 adds
  // no define.
  if (const int fog = (form / kFogStep) % 3; fog > 0) defines += "#define FOG_EXP " + std::to_string(fog) + "\n";
  auto p = std::make_unique<ShaderProgram>();
  std::string why;
  if (!p->build(shaders::kMeshVertex, defines + shaders::kMeshFragment, why)) {
    log::error("The mesh shader (" + std::to_string(form) + ") does not build: " + why);
    if (error) *error = why;
    // Ends the recursion below: form 0 has nothing simpler to fall back on.
    if (form == 0) return nullptr;
    // The plain lit form stands in, and is asked for no more.
    return mesh_programs_[static_cast<std::size_t>(form)] = mesh_program(0, error);
  }
  // Uniforms go to the program in use, so it is selected first. The texture units never change, so
  // setting them once at build time is enough.
  p->use();
  p->set("u_surfaces", kSurfaceUnit);
  p->set("u_shadow_map", kShadowUnit);
  // Ownership lies in this list, while mesh_programs_ holds plain pointers, as several forms may
  // share the fallback. The programs live behind unique_ptr, so growing the list does not move
  // them.
  owned_programs_.push_back(std::move(p));
  return mesh_programs_[static_cast<std::size_t>(form)] = owned_programs_.back().get();
}

// Sends one program everything that stays the same for a camera pass: camera, sun, ambient, point
// lights, shadow and fog. The program must be in use. draw_batches() calls it once per program and
// pass.
void GlRenderer::set_lighting(ShaderProgram& p, const RenderFrame& frame, const CameraPass& pass) {
  const LightingData& l = frame.lighting;
  const ShadowData& sh = frame.shadow;
  Vec4 pos[kMaxPointLights];
  Vec3 col[kMaxPointLights];
  for (int i = 0; i < kMaxPointLights; ++i) {
    // Unused slots get a black light far below the world with a range of 1. The full arrays are
    // always sent, so a light from an earlier pass cannot linger in a slot.
    pos[i] = i < l.point_count ? Vec4(l.points[i].position, l.points[i].range) : Vec4(0, -1e4f, 0, 1);
    col[i] = i < l.point_count ? l.points[i].color : Vec3(0);
  }
  // From clip space to the picture's texture coordinates and depth.
  const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  // Fade out over the far end of the shadowed distance, so its edge is no line on the street.
  const float reach = sh.texel * static_cast<float>(kShadowMapSize) * 0.5f;
  p.set("u_view_projection", pass.view_projection);
  p.set("u_camera", pass.position);
  p.set("u_sun_direction", l.sun_direction);
  p.set("u_sun_color", l.sun_color);
  p.set("u_ambient", l.ambient);
  p.set("u_ground_ambient", l.ground_ambient);
  glUniform4fv(p.location("u_point_position_range"), kMaxPointLights, &pos[0].x);
  glUniform3fv(p.location("u_point_color"), kMaxPointLights, &col[0].x);
  // The bias halves clip coordinates and then adds 0.5, so -1 becomes 0 and 1 becomes 1, as
  // texture lookups need. Without a shadow picture an identity matrix is sent instead.
  p.set("u_shadow_matrix", shadows_now_ ? bias * sh.view_projection : Mat4(1));
  p.set("u_shadow_texel", 1.0f / static_cast<float>(kShadowMapSize));
  // One and a half shadow texels, so the offset grows with the coarseness of the map.
  p.set("u_shadow_offset", shadows_now_ ? sh.texel * 1.5f : 0.0f);
  p.set("u_shadow_strength", sh.strength);
  // Reach is half the width the map covers. With a reach of 50, the fade starts at 35 and is
  // complete at 47.5, before the map runs out.
  glUniform2f(p.location("u_shadow_fade"), reach * 0.7f, reach * 0.95f);
  p.set("u_fog", l.fog ? 1.0f : 0.0f);
  p.set("u_fog_color", l.fog_color);
  p.set("u_fog_params", Vec3(l.fog_start, l.fog_end, l.fog_density));
}

// Draws a list of batches in the order given, switching programs only when the form changes. The
// caller sets depth, culling and whether blending is on; this method sets only the blend function.
// Batches without a mesh or instances are skipped.
void GlRenderer::draw_batches(const RenderFrame& frame, const CameraPass& pass, const std::vector<Batch>& batches,
                              RenderStats& stats) {
  const LightingData& l = frame.lighting;
  // Lights, shadows and fog are the same for the whole pass, so one lit and one unlit form cover
  // every batch. Fog mode 0 selects the same form as no fog, and the u_fog uniform tells the two
  // apart.
  const int lit_form = (shadows_now_ ? kShadowed : 0) | (l.point_count > 0 ? kPoints : 0) |
                       (l.fog ? std::clamp(l.fog_mode, 0, 2) * kFogStep : 0);
  const int unlit_form = kUnlit | (l.fog ? std::clamp(l.fog_mode, 0, 2) * kFogStep : 0);
  ShaderProgram* current = nullptr;
  long since_flush = 0;
  for (const Batch& b : batches) {
    if (!b.mesh || b.count == 0) continue;
    GpuMesh& g = upload(*b.mesh);
    ShaderProgram* want = mesh_program(b.shading == Shading::unlit ? unlit_form : lit_form);
    if (!want) continue;
    if (want != current) {
      current = want;
      current->use();
      // Each form keeps its own uniforms: they are set once a pass, when it is first used.
      if (current->stamp != pass_stamp_) {
        set_lighting(*current, frame, pass);
        current->stamp = pass_stamp_;
      }
    }
    glBindVertexArray(g.vao);
    bind_instances(b.first);
    current->set("u_additive", b.blend == BlendMode::additive ? 1.0f : 0.0f);
    // Additive batches add their colour, weighted by alpha, to what is there. Others cover it,
    // with separate factors for the alpha channel so that the target gathers coverage instead of
    // squaring the source alpha. Opaque batches pass here too, but blending is off for them.
    if (b.blend == BlendMode::additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElementsInstanced(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    ++stats.draw_calls;
    // A mesh of 36 indices drawn 100 times counts as 12 * 100 = 1200 triangles.
    const long triangles = static_cast<long>(g.index_count / 3) * static_cast<long>(b.count);
    stats.triangles += triangles;
    since_flush += triangles;
    // Tested after each batch, so a batch is never split: with a limit of 10000 and batches of
    // 1200, the flush comes after the ninth, at 10800.
    if (flush_every_triangles_ > 0 && since_flush >= flush_every_triangles_) {
      glFlush();
      since_flush = 0;
    }
  }
}

// Draws the interface items that stand in the world. Depth testing stays on from draw_pass(), so
// nearer surfaces hide them, but they write no depth and are seen from both sides.
void GlRenderer::draw_world_ui(const RenderFrame& frame, const CameraPass& pass, RenderStats& stats) {
  if (pass.world_ui_count == 0) return;
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Mat4* current = nullptr;
  for (std::uint32_t i = pass.world_ui_first; i < pass.world_ui_first + pass.world_ui_count; ++i) {
    const WorldUiItem& w = frame.world_ui[i];
    // Neighbouring items with equal matrices share one begin and end. Only neighbours are joined,
    // which keeps the drawing order: canvases A, A, B, A make three groups.
    if (!current || *current != w.canvas_to_world) {
      if (current) stats.draw_calls += ui_.end();
      current = &w.canvas_to_world;
      ui_.begin(pass.view_projection * w.canvas_to_world, 4);
    }
    ui_.draw(frame.ui[w.item]);
  }
  // Closes the last group; the early return above ensures that one was begun.
  stats.draw_calls += ui_.end();
}

// Draws one camera's view: clear, opaque batches, sky, blended batches, effects, then interface
// items in the world. A viewport without area is skipped. It sets the depth, culling and winding
// state itself, as draw_shadow() and earlier passes leave other values behind.
void GlRenderer::draw_pass(const RenderFrame& frame, const CameraPass& pass, RenderStats& stats) {
  const auto x = static_cast<GLint>(pass.viewport.x), y = static_cast<GLint>(pass.viewport.y);
  const auto w = static_cast<GLsizei>(pass.viewport.z), h = static_cast<GLsizei>(pass.viewport.w);
  if (w <= 0 || h <= 0) return;
  glViewport(x, y, w, h);
  // A clear ignores the viewport and would wipe the views of other cameras; the scissor box
  // confines it to this one.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  // Clearing depth obeys the depth mask, so writing has to be on first.
  glDepthMask(GL_TRUE);
  if (pass.clear == ClearFlags::solid_color) {
    glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (pass.clear == ClearFlags::depth_only) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);

  // A new stamp makes every program's uniforms stale, so draw_batches() sends them again for this
  // camera.
  ++pass_stamp_;
  // Both are needed: the frame must want shadows, and a picture must have been drawn. It governs
  // the shader form as well as the uniforms.
  shadows_now_ = frame.shadow.enabled && shadow_drawn_;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our meshes wind outward-facing triangles counter-clockwise in a left-handed world; flipping
  // z into OpenGL's eye space makes them clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0 + kSurfaceUnit);
  glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_);
  // The shadow map is bound anew for each pass, since other drawing may have changed what the unit
  // holds.
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadow_map_);
  glActiveTexture(GL_TEXTURE0);
  draw_batches(frame, pass, pass.opaque, stats);
  // After the opaque surfaces, so pixels they cover need no sky, and before the blended ones,
  // which must mix with it.
  if (pass.sky) draw_sky(frame, pass, stats);

  glEnable(GL_BLEND);
  // Transparent surfaces are still hidden by opaque ones but write no depth, so one does not cut
  // away another drawn after it.
  glDepthMask(GL_FALSE);
  draw_batches(frame, pass, pass.blended, stats);
  draw_effects(frame, pass, stats);
  draw_world_ui(frame, pass, stats);
  glDepthMask(GL_TRUE);
}

// Renders the casters' depth as seen from the sun. It runs after the instance upload, because the
// casters' batches read that buffer, and before the passes, which sample the result.
void GlRenderer::draw_shadow(const RenderFrame& frame, RenderStats& stats) {
  // Last frame's picture serves again if there is one; else this frame goes unshadowed.
  if (frame.shadow.enabled && !frame.shadow.redraw) return;
  // Cleared before the checks, so turning shadows off also forgets the old picture. Switched on
  // again without a redraw, the frames stay unshadowed until one asks for it.
  shadow_drawn_ = false;
  if (!frame.shadow.enabled || !shadow_fbo_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Only the faces turned away from the sun, pushed back a little: half the fill, and lit faces
  // never shade themselves.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The first factor grows with the face's slope towards the sun, the second is a constant number
  // of the smallest depth steps. Together they push stored depths away to avoid speckled shading.
  glPolygonOffset(1.5f, 3.0f);
  shadow_program_.use();
  shadow_program_.set("u_view_projection", frame.shadow.view_projection);
  for (const Batch& b : frame.shadow.casters) {
    if (!b.mesh || b.count == 0) continue;
    GpuMesh& g = upload(*b.mesh);
    glBindVertexArray(g.vao);
    bind_instances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    ++stats.draw_calls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Returns to the picture's target and size; otherwise the passes would draw into the shadow map.
  // The culling of front faces is left as it is, and draw_pass() resets it.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, frame_w_, frame_h_);
  shadow_drawn_ = true;
}

void GlRenderer::draw_sky(const RenderFrame& frame, const CameraPass& pass, RenderStats& stats) {
  const SkyData& sky = frame.sky;
  ShaderProgram& p = sky_program_;
  p.use();
  // The inverse matrix lets the shader turn a point on the screen back into a direction in the
  // world.
  p.set("u_inverse_view_projection", glm::inverse(pass.view_projection));
  p.set("u_camera", pass.position);
  p.set("u_sky_top", sky.top);
  p.set("u_sky_horizon", sky.horizon);
  p.set("u_to_sun", -frame.lighting.sun_direction);
  p.set("u_sun_color", sky.sun_color);
  // As a cosine, the sun's size can be compared with a dot product directly: 2 degrees gives about
  // 0.9994, and larger values lie inside the disc.
  p.set("u_sun_cos", std::cos(glm::radians(sky.sun_size)));
  p.set("u_stars", sky.stars);
  // At the far plane, only where no surface was drawn; it writes no depth.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.draw_calls;
  // Depth writing and culling are switched back on for whatever follows the sky.
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// Draws the pass's sprites and streaks from the effect buffer that render() filled. The three
// ranges share one program and differ in two switches and the blend function. Blending must be on
// and depth writing off, as draw_pass() arranges.
void GlRenderer::draw_effects(const RenderFrame& frame, const CameraPass& pass, RenderStats& stats) {
  if (pass.blended_effects_count + pass.additive_effects_count + pass.streaks_count == 0) return;
  ShaderProgram& p = effect_program_;
  p.use();
  const LightingData& l = frame.lighting;
  p.set("u_view_projection", pass.view_projection);
  p.set("u_camera", pass.position);
  const Mat4 world_from_view = glm::inverse(pass.view);
  // The first two columns of the inverse view matrix are the camera's right and up in world space;
  // sprites spread along them face the viewer. Normalising removes any scale in the view.
  p.set("u_camera_right", glm::normalize(Vec3(world_from_view[0])));
  p.set("u_camera_up", glm::normalize(Vec3(world_from_view[1])));
  // The height of one pixel per metre of distance. With a 60 degree view (projection term 1.732)
  // and 1080 rows it is 2 / (1.732 * 1080), about 0.00107 m. The lower limits prevent a division
  // by zero.
  p.set("u_pixel", 2.0f / (std::max(std::abs(pass.projection[1][1]), 1e-4f) * std::max(pass.viewport.w, 1.0f)));
  p.set("u_fog", l.fog ? 1 : 0);
  p.set("u_fog_mode", l.fog_mode);
  p.set("u_fog_color", l.fog_color);
  p.set("u_fog_params", Vec3(l.fog_start, l.fog_end, l.fog_density));
  glDisable(GL_CULL_FACE);
  glBindVertexArray(effect_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, effect_vbo_);
  // Draws one range of effects. As in bind_instances(), the range's start goes into the attribute
  // pointers, because an instanced draw cannot begin at an offset here.
  auto draw = [&](std::uint32_t first, std::uint32_t count, bool additive, bool streak) {
    if (count == 0) return;
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(EffectInstance);
    const auto stride = static_cast<GLsizei>(sizeof(EffectInstance));
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(EffectInstance, a)));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(EffectInstance, b)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(EffectInstance, color)));
    p.set("u_additive", additive ? 1 : 0);
    p.set("u_streak", streak ? 1 : 0);
    if (additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Four vertices make one quad per instance. No attribute varies per vertex, so the shader has
    // to tell the corners apart by vertex number.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    ++stats.draw_calls;
  };
  // Smoke and dust go first, so that glowing sprites and streaks add their light on top instead of
  // being covered.
  draw(pass.blended_effects_first, pass.blended_effects_count, false, false);
  draw(pass.additive_effects_first, pass.additive_effects_count, true, false);
  draw(pass.streaks_first, pass.streaks_count, true, true);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_CULL_FACE);
}

// Draws one whole frame into the window's back buffer and adds to `stats`. The order is fixed by
// what each step reads: uploads, shadow map, camera passes, screen interface, then the copy to the
// window. Showing the result is left to the caller.
void GlRenderer::render(const RenderFrame& frame, RenderStats& stats) {
  ++frame_count_;
  // A frame of no size is treated as 1 x 1, so that targets and projections stay valid.
  frame_w_ = std::max(frame.width, 1);
  frame_h_ = std::max(frame.height, 1);
  // A 1280 x 720 frame in a 1920 x 1080 window goes through the off-screen target; equal sizes, or
  // a window size not yet known, draw directly.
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
  // Growth at least doubles, so a slowly filling scene does not enlarge the buffer each frame:
  // with room for 1000 bytes, a need of 1100 gives 2000, and a need of 2500 gives 2500.
  if (bytes > instance_capacity_) {
    instance_capacity_ = std::max(bytes, instance_capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);
  } else {
    // Asking for fresh storage lets the GPU finish reading last frame's data from the old one.
    // Writing into the same storage could make the processor wait for it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);  // orphan
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.instances.data());
  if (!frame.effects.empty()) {
    const std::size_t fx_bytes = frame.effects.size() * sizeof(EffectInstance);
    glBindBuffer(GL_ARRAY_BUFFER, effect_vbo_);
    if (fx_bytes > effect_capacity_) effect_capacity_ = std::max(fx_bytes, effect_capacity_ * 2);
    // The effect buffer grows and is replaced by the same rule, but is left alone in frames
    // without effects.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effect_capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(fx_bytes), frame.effects.data());
  }

  draw_shadow(frame, stats);
  for (const CameraPass& pass : frame.passes) draw_pass(frame, pass, stats);

  // The interface over everything, in screen pixels.
  glViewport(0, 0, frame_w_, frame_h_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (!frame.screen_ui.empty()) {
    // One unit is one pixel, with the origin at the bottom left and y pointing up.
    ui_.begin(glm::ortho(0.0f, static_cast<float>(frame_w_), 0.0f, static_cast<float>(frame_h_), -1.0f, 1.0f), 1);
    // Depth testing is off, so the order of this list decides what lies on top.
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
    // Blackens the window first, because the copy may leave bars at the edges that would show old
    // contents.
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // The rectangle comes as x, y, width and height, while the blit wants two corners, hence the
    // sums. Linear filtering smooths the change of size.
    glBlitFramebuffer(0, 0, frame_w_, frame_h_, static_cast<GLint>(r.x), static_cast<GLint>(r.y),
                      static_cast<GLint>(r.x + r.z), static_cast<GLint>(r.y + r.w), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Meshes not drawn for a while (a level left behind) give their buffers back.
  if (frame_count_ % 120 == 0) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      // The sweep runs every 120 frames, so a mesh goes 601 to 720 frames after its last use. Its
      // entry is erased as well, so upload() builds it again if it comes back.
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

// Copies the last rendered picture into an image at the frame's own size, not the window's. It
// returns an empty image before the first render. When the frame was drawn straight to the window
// it reads the back buffer, so it must be called before the buffers are swapped.
Image GlRenderer::read_pixels() {
  Image img;
  if (frame_w_ <= 0 || frame_h_ <= 0) return img;
  img.width = frame_w_;
  img.height = frame_h_;
  img.rgba.resize(static_cast<std::size_t>(frame_w_) * static_cast<std::size_t>(frame_h_) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  if (!fbo_) glReadBuffer(GL_BACK);
  // Rows are packed without padding, matching the stride used below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> rows(img.rgba.size());
  glReadPixels(0, 0, frame_w_, frame_h_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL's rows start at the bottom; images start at the top. The window's alpha means nothing.
  const std::size_t stride = static_cast<std::size_t>(frame_w_) * 4;
  // Row 0 of the image comes from the last row read: with 720 rows, from row 719.
  for (int y = 0; y < frame_h_; ++y)
    std::copy_n(rows.data() + static_cast<std::size_t>(frame_h_ - 1 - y) * stride, stride, img.rgba.data() + static_cast<std::size_t>(y) * stride);
  // Every fourth byte, starting at index 3, is alpha; at 255 the image is opaque throughout.
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  check_errors("reading pixels");
  return img;
}

}  // namespace engine::gl
