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
  // Rows of the inverse transpose of the model's 3 × 3 part. Their w carry the surface: [0].w
  // its texture layer + 1 (0: a flat colour), [1].w how many texture copies a metre holds.
  Vec4 normal_matrix[3];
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

inline constexpr int kMaxPointLights = 4;
inline constexpr int kShadowMapSize = 1024;  // [Units: px] a side of the sun's depth picture

struct LightingData {
  Vec3 sun_direction{0, -1, 0};  // the way the light travels, unit length
  Vec3 sun_color{0, 0, 0};       // colour × intensity; black without a directional light
  Vec3 ambient{0.4f, 0.4f, 0.4f};          // from the sky, on surfaces facing up
  Vec3 ground_ambient{0.28f, 0.28f, 0.28f};  // bounced off the ground, on surfaces facing down
  PointLightData points[kMaxPointLights];  // the nearest to the main camera
  int point_count = 0;
  bool fog = false;
  Vec3 fog_color{0.5f, 0.5f, 0.5f};
  int fog_mode = 0;  // FogMode
  float fog_start = 0, fog_end = 1, fog_density = 0;
};

// The sun's shadow: a depth picture from the sun over the part of the main camera's view nearest
// to it, drawn from the casters below (instances in RenderFrame::instances).
struct ShadowData {
  bool enabled = false;
  Mat4 view_projection{1};  // world to the shadow picture's clip space
  float texel = 0;          // [Units: m] one texel's side on the ground
  float strength = 1;       // [Limit: 0..1] how much of the sun a shadow takes away
  // False: the picture drawn last frame still serves, and view_projection is the one it was
  // drawn with; casters is empty. A backend without that picture draws this frame unshadowed.
  bool redraw = true;
  int caster_count = 0;  // mesh copies in the picture this frame reads
  std::vector<Batch> casters;
};

// The gradient sky drawn behind everything a world camera shows.
struct SkyData {
  bool enabled = false;
  Vec3 top{0.3f, 0.45f, 0.7f};
  Vec3 horizon{0.7f, 0.75f, 0.8f};
  Vec3 sun_color{1, 1, 1};  // of the disc; black for none
  float sun_size = 0.6f;     // [Units: degrees] radius of the disc
  float stars = 0;           // [Limit: 0..1] how many stars show
};

// An effect as the renderer draws it: a sprite is a soft round spot `a.w` metres across at
// `a.xyz`; a streak runs from `a.xyz` to `b.xyz`, `b.w` metres wide.
struct EffectInstance {
  Vec4 a{0, 0, 0, 0};
  Vec4 b{0, 0, 0, 0};
  Vec4 color{1, 1, 1, 1};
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
  bool sky = false;  // this camera clears to the sky
  // Ranges of RenderFrame::effects: blended sprites (far to near), additive sprites, streaks.
  std::uint32_t blended_effects_first = 0, blended_effects_count = 0;
  std::uint32_t additive_effects_first = 0, additive_effects_count = 0;
  std::uint32_t streaks_first = 0, streaks_count = 0;
};

// An interface element of a world-space canvas, with the canvas object's world transform.
struct WorldUiItem {
  std::uint32_t item = 0;  // index into RenderFrame::ui
  Mat4 canvas_to_world{1};
};

struct RenderFrame {
  int width = 0, height = 0;  // the screen, in pixels
  LightingData lighting;
  ShadowData shadow;
  SkyData sky;
  std::vector<InstanceData> instances;
  std::vector<EffectInstance> effects;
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
  int shadow_casters = 0;  // mesh copies in the sun's shadow picture this frame reads
  bool shadow_redrawn = false;  // that picture was drawn this frame
  int effects = 0;         // sprites and streaks drawn
};

// Something that draws frames: the OpenGL renderer in the game, a recorder in tests.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void render(const RenderFrame& frame, RenderStats& stats) = 0;
};

}  // namespace engine
