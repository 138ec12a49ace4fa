#pragma once
// The renderer's frame work: it knows every enabled camera, light, mesh renderer and scene
// render setting, and in the draw stage turns them (and the interface's draw list) into a
// RenderFrame that its backend draws. Without a backend, and always headless, it draws nothing;
// camera queries still work, since they are plain math.
//
// Batching: opaque mesh copies are grouped by mesh and shading, near to far within a group, so a
// scene of thousands of renderers built from a handful of shapes takes a handful of instanced
// draw calls. Copies whose bounding sphere lies outside a camera's view are skipped for that
// camera; a renderer's far mesh stands in past its far distance, and past its draw distance it
// is left out (see MeshRenderer).
//
// Light: the brightest directional light is the sun, with a shadow fitted to the near part of
// the main camera's view and cast only by copies whose shadow can fall on that part; of the
// point lights (lamps, flashes, blasts) the four nearest to that camera light the frame. The
// running scene's render settings add the two-sided ambient light, the fog and the sky; the
// effects system's sprites and streaks are drawn in each world view.
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_settings.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;

class RenderSystem : public System {
 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;

  void draw_stage() override;

  // The backend that draws; not owned, and it must be set back to null before it goes away.
  // Null (the default) draws nothing.
  void set_backend(RenderBackend* backend) {
    backend_ = backend;
    kept_shadow_ = {};  // a new backend has no picture of ours
  }
  RenderBackend* backend() const { return backend_; }

  // Builds this frame's description from the scene without drawing it.
  const RenderFrame& build_frame();
  const RenderFrame& last_frame() const { return frame_; }
  const RenderStats& stats() const { return stats_; }

  // The running scene's render settings (the first enabled one), else the defaults.
  const RenderSettings& settings() const;

  // Enabled cameras on active objects, in the order they became enabled.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  std::size_t renderer_count() const { return renderers_.size(); }

  // --- registration, called by the components as they are enabled and disabled ---
  void add(MeshRenderer& r);
  void remove(MeshRenderer& r);
  void add(Camera& c);
  void remove(Camera& c);
  void add(Light& l);
  void remove(Light& l);
  void add(RenderSettings& s);
  void remove(RenderSettings& s);

 private:
  struct Prepared {
    Mat4 model;
    Vec3 center;    // world bounding sphere
    float radius;
    std::uint64_t key;      // mesh id and shading, for grouping
    std::uint64_t far_key;  // the same with the far mesh
    const Mesh* mesh;
    const Mesh* far_mesh;   // null: none
    float far_distance2;    // squared; 0: no far mesh
    const Mesh* distant_mesh;  // null: none
    std::uint64_t distant_key;
    float distant_distance2;   // squared
    float draw_distance2;   // squared; 0: drawn at any distance
    float shadow_distance2;  // squared; 0: casts at any distance
    MeshRenderer* renderer;
  };
  struct Visible {
    std::uint64_t key;
    float depth;
    std::uint32_t prepared;
    const Mesh* mesh;  // the mesh drawn at this distance
  };
  // How far a copy looks from a camera, squared, as through a 60° lens.
  struct DetailLens {
    float scale2 = 1;   // × the squared distance
    float fixed2 = -1;  // ≥ 0: every copy looks this far (an orthographic camera)
    explicit DetailLens(const Camera& cam);
    float seen2(float distance2) const { return fixed2 >= 0 ? fixed2 : distance2 * scale2; }
  };
  // The mesh to draw at that squared distance and its key; false: too far to draw at all.
  static bool pick_detail(const Prepared& p, float seen2, const Mesh*& mesh, std::uint64_t& key);

  void fill_lighting(const Camera* world);
  void fill_pass(const Camera& cam);
  void fill_shadow(const Camera& cam, const CameraPass& pass);
  void fill_effects(CameraPass& pass, const ViewFrustum& frustum);
  void push_instance(const Prepared& p);

  Engine& engine_;
  RenderBackend* backend_ = nullptr;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<RenderSettings*> settings_;
  RenderSettings defaults_;

  RenderFrame frame_;
  RenderStats stats_;
  std::vector<Prepared> prepared_;
  std::vector<Visible> visible_;
  std::vector<Camera*> sorted_cameras_;
  struct LightCandidate {
    float score;
    PointLightData light;
  };
  std::vector<LightCandidate> light_candidates_;
  std::vector<std::pair<float, std::uint32_t>> effect_order_;
  // The sun's picture the backend drew last, for the frames that read it again.
  struct KeptShadow {
    bool usable = false;  // drawn the frame before this one, so the next may read it again
    Mat4 view_projection{1};
    Vec3 centre{0, 0, 0};
    float radius = 0;
    Vec3 sun{0, 0, 0};
    int casters = 0;
  };
  KeptShadow kept_shadow_;
  bool drawing_ = false;  // build_frame() is making a frame the backend will draw
};

}  // namespace engine
