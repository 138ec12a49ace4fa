#pragma once
// What one frame draws, as plain data: the render system fills it from the scene, a backend
// (the OpenGL one, or a recorder in tests) draws it. Pointers are valid for the frame only.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/ui_system.h"

namespace engine {

// One drawn copy of a mesh.
struct InstanceData {
  Mat4 model{1};
  Vec4 normal_matrix[3];  // rows of the inverse transpose of the model's 3 × 3 part (w unused)
  Vec4 color{1, 1, 1, 1};
  Vec4 emission{0, 0, 0, 0};
};

// Instances [first, first + count) of RenderFrame::instances, all of one mesh and shading.
struct Batch {
  const Mesh* mesh = nullptr;
  Shading shading = Shading::lit;
  BlendMode blend = BlendMode::opaque;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

struct PointLightData {
  Vec3 position{0, 0, 0};
  Vec3 color{0, 0, 0};  // colour × intensity
  float range = 1;
};

struct LightingData {
  Vec3 sun_direction{0, -1, 0};  // the way the light travels, unit length
  Vec3 sun_color{0, 0, 0};       // colour × intensity; black without a directional light
  Vec3 ambient{0.4f, 0.4f, 0.4f};
  PointLightData points[4];
  int point_count = 0;
  bool fog = false;
  Vec3 fog_color{0.5f, 0.5f, 0.5f};
  int fog_mode = 0;  // FogMode
  float fog_start = 0, fog_end = 1, fog_density = 0;
};

struct CameraPass {
  Mat4 view{1};
  Mat4 projection{1};
  Mat4 view_projection{1};
  Vec3 position{0, 0, 0};
  Vec4 viewport{0, 0, 1, 1};  // pixels: x, y (bottom-left), width, height
  ClearFlags clear = ClearFlags::solid_color;
  Color background;
  std::vector<Batch> opaque;   // any order (grouped by mesh)
  std::vector<Batch> blended;  // far to near
  std::uint32_t world_ui_first = 0, world_ui_count = 0;  // range of RenderFrame::world_ui
};

// An interface element of a world-space canvas, with the canvas object's world transform.
struct WorldUiItem {
  std::uint32_t item = 0;  // index into RenderFrame::ui
  Mat4 canvas_to_world{1};
};

struct RenderFrame {
  int width = 0, height = 0;  // the screen, in pixels
  LightingData lighting;
  std::vector<InstanceData> instances;
  std::vector<CameraPass> passes;
  std::vector<ui::DrawItem> ui;          // screen and world-space items, in draw order
  std::vector<std::uint32_t> screen_ui;  // indices into ui drawn over the 3D view
  std::vector<WorldUiItem> world_ui;
  void clear();
};

// Counters of the last drawn frame.
struct RenderStats {
  int cameras = 0;
  int draw_calls = 0;
  int instances = 0;   // mesh copies drawn
  int culled = 0;      // mesh copies outside every camera's view
  long triangles = 0;
  int ui_items = 0;
};

// Something that draws frames: the OpenGL renderer in the game, a recorder in tests.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void render(const RenderFrame& frame, RenderStats& stats) = 0;
};

}  // namespace engine
