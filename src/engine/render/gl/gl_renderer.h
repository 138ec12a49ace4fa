#pragma once
// The OpenGL 3.3 backend: draws a RenderFrame into the window's framebuffer (needs the window's
// context to be current on this thread): the sun's shadow picture first, then each camera's view
// (opaque meshes, the sky where nothing was drawn, blended meshes, effects, world-space
// interface), then the interface over it all.
//
// When the game's screen size differs from the window's drawable size (a full-screen window
// showing a smaller resolution) the frame is drawn at the screen size off-screen and scaled to
// fit the window, with bars where the shapes differ, so the game sees the resolution it asked
// for. Screenshots read that screen-sized picture.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/gl/ui_painter.h"
#include "engine/render/image.h"
#include "engine/render/render_frame.h"

namespace engine::gl {

class GlRenderer : public RenderBackend {
 public:
  // Null (with the reason in `error`) when the context cannot run our shaders.
  static std::unique_ptr<GlRenderer> create(std::string& error);
  ~GlRenderer() override;

  void set_drawable_size(int width, int height);
  void render(const RenderFrame& frame, RenderStats& stats) override;

  // The last drawn frame, top row first, at the screen's size. Call before the buffers swap.
  Image read_pixels();

  // OpenGL errors seen so far (each is logged as it is found).
  int error_count() const { return errors_; }
  // Reads and logs pending OpenGL errors; returns how many there were.
  int check_errors(const char* where);

  const char* renderer_name() const;

 private:
  GlRenderer() = default;
  bool init(std::string& error);
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
    std::uint64_t last_used = 0;
  };
  GpuMesh& upload(const Mesh& mesh);
  void bind_instances(std::uint32_t first);
  void draw_pass(const RenderFrame& frame, const CameraPass& pass, RenderStats& stats);
  void draw_batches(const RenderFrame& frame, const CameraPass& pass, const std::vector<Batch>& batches, RenderStats& stats);
  void draw_world_ui(const RenderFrame& frame, const CameraPass& pass, RenderStats& stats);
  void draw_shadow(const RenderFrame& frame, RenderStats& stats);
  void draw_sky(const RenderFrame& frame, const CameraPass& pass, RenderStats& stats);
  void draw_effects(const RenderFrame& frame, const CameraPass& pass, RenderStats& stats);
  void make_surfaces();
  void make_shadow_target();
  void set_lighting(ShaderProgram& p, const RenderFrame& frame, const CameraPass& pass);
  void ensure_target(int width, int height);
  void release_target();

  // The mesh shader's forms, made when first needed: bits for unlit, shadowed and point-lit, and
  // the fog mode (0..2) times kFogStep.
  static constexpr int kUnlit = 1, kShadowed = 2, kPoints = 4, kFogStep = 8, kForms = 32;
  ShaderProgram* mesh_program(int form, std::string* error = nullptr);
  std::array<ShaderProgram*, kForms> mesh_programs_{};
  std::vector<std::unique_ptr<ShaderProgram>> owned_programs_;
  std::uint64_t pass_stamp_ = 0;
  bool shadows_now_ = false;  // the pass being drawn reads the shadow picture
  // A software rasteriser bins a whole frame on this thread and fills it only when flushed: the
  // opaque pass is flushed every so many triangles, so its threads fill the first part while
  // the rest is binned. A tiling GPU would pay for each flush, so it is never asked to.
  long flush_every_triangles_ = 0;  // 0: never
  ShaderProgram shadow_program_;
  ShaderProgram sky_program_;
  ShaderProgram effect_program_;
  GLuint surfaces_ = 0;  // every surface's texture, one layer each
  GLuint shadow_map_ = 0, shadow_fbo_ = 0;
  bool shadow_drawn_ = false;  // the last shadow picture drawn is ready to read
  GLuint sky_vao_ = 0;
  GLuint effect_vao_ = 0, effect_vbo_ = 0;
  std::size_t effect_capacity_ = 0;  // [Units: bytes]
  UiPainter ui_;
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  GLuint instance_vbo_ = 0;
  std::size_t instance_capacity_ = 0;  // [Units: bytes]
  // Off-screen target at the game's screen size, when that is not the window's.
  GLuint fbo_ = 0, color_rb_ = 0, depth_rb_ = 0;
  int target_w_ = 0, target_h_ = 0;
  int drawable_w_ = 0, drawable_h_ = 0;
  int frame_w_ = 0, frame_h_ = 0;
  std::uint64_t frame_count_ = 0;
  int errors_ = 0;
  std::uint32_t generation_ = 0;  // the OpenGL context its objects live in
};

}  // namespace engine::gl
