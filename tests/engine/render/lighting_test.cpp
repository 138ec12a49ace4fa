// How the renderer lights a frame, headless: the sun's shadow fitted to the view and what casts
// into it, the point lights it keeps, the sky, and the surface each copy carries.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/shapes.h"
#include "support/headless_world.h"

namespace {

using namespace engine;

class LightingTest : public testing_support::EngineTest {
 protected:
  RenderSystem& render() { return engine_.system<RenderSystem>(); }
  Camera& camera() {
    SceneObject& o = scene().create_object("Camera");
    o.transform().set_position({0, 2, 0});
    auto& c = o.add_component<Camera>();
    c.far_clip = 200;
    return c;
  }
  Light& sun() {
    SceneObject& o = scene().create_object("Sun");
    o.transform().set_euler_angles({50, 30, 0});
    return o.add_component<Light>();
  }
  MeshRenderer& box(Vec3 at, Vec3 size = {1, 1, 1}) {
    SceneObject& o = scene().create_object("Box");
    o.transform().set_position(at);
    o.transform().set_local_scale(size);
    return add_shape(o, PrimitiveShape::box, Material(Color{0.5f, 0.5f, 0.5f, 1}));
  }
  Light& lamp(Vec3 at, float range = 10) {
    SceneObject& o = scene().create_object("Lamp");
    o.transform().set_position(at);
    auto& l = o.add_component<Light>();
    l.type = LightType::point;
    l.range = range;
    return l;
  }
  static Vec3 shadow_uv(const RenderFrame& f, Vec3 world) {
    const Vec4 c = f.shadow.view_projection * Vec4(world, 1);
    return Vec3(c) / c.w * 0.5f + Vec3(0.5f);
  }
};

TEST_F(LightingTest, TheShadowCoversTheNearViewAndHoldsCastersFromBehindIt) {
  camera();
  sun();  // from behind the camera's left: shadows fall ahead and to the right
  box({0, 0.5f, 10});                  // in view
  box({0, 8, -3}, {0.4f, 16, 0.4f});   // a pole behind the camera: its shadow reaches into view
  box({0, 0.5f, 150});                 // far down the view, past it
  MeshRenderer& floor = box({0, -0.5f, 0}, {100, 1, 100});
  floor.material().cast_shadows = false;
  MeshRenderer& glow = box({2, 0.5f, 8});
  glow.material().shading = Shading::unlit;
  // Within the picture, but their shadows fall on ground the camera cannot see: behind it, and
  // beside it to the right, where the light carries them farther out.
  box({0, 0.5f, -6});
  box({12, 0.5f, 2});

  const RenderFrame& f = render().build_frame();
  ASSERT_TRUE(f.shadow.enabled);
  int casters = 0;
  for (const Batch& b : f.shadow.casters) casters += static_cast<int>(b.count);
  EXPECT_EQ(casters, 2) << "the near box and the pole cast; the floor, the far box, the unlit one and the two whose "
                           "shadows are out of sight do not";
  // The view's near part lies inside the picture, with depth to spare.
  for (Vec3 p : {Vec3{0, 0, 1}, Vec3{0, 0, 30}, Vec3{10, 0, 25}, Vec3{-10, 0, 25}}) {
    const Vec3 uv = shadow_uv(f, p);
    EXPECT_GT(uv.x, 0);
    EXPECT_LT(uv.x, 1);
    EXPECT_GT(uv.y, 0);
    EXPECT_LT(uv.y, 1);
    EXPECT_GT(uv.z, 0);
    EXPECT_LT(uv.z, 1);
  }
  EXPECT_GT(f.shadow.texel, 0);
  EXPECT_LT(f.shadow.texel, 0.2f) << "texels of a few centimetres";
}

TEST_F(LightingTest, NoShadowWithoutASunOrWithItSwitchedOffOrLevelWithTheHorizon) {
  camera();
  box({0, 0.5f, 10});
  EXPECT_FALSE(render().build_frame().shadow.enabled) << "no sun";
  Light& s = sun();
  EXPECT_TRUE(render().build_frame().shadow.enabled);
  s.transform().set_euler_angles({1, 30, 0});  // grazing: shadows kilometres long
  EXPECT_FALSE(render().build_frame().shadow.enabled);
  s.transform().set_euler_angles({50, 30, 0});
  scene().create_object("Settings").add_component<RenderSettings>().shadows = false;
  EXPECT_FALSE(render().build_frame().shadow.enabled);
}

TEST_F(LightingTest, TheShadowPictureMovesInWholeTexels) {
  Camera& cam = camera();
  sun();
  box({0, 0.5f, 10});
  const Mat4 a = render().build_frame().shadow.view_projection;
  cam.transform().set_position({0.013f, 2, 0.021f});  // a small step
  const RenderFrame& f = render().build_frame();
  // The world's origin lands on the picture's texel grid both times.
  const float half = static_cast<float>(kShadowMapSize) * 0.5f;
  for (const Mat4& m : {a, f.shadow.view_projection}) {
    const Vec4 o = m * Vec4(0, 0, 0, 1);
    EXPECT_NEAR(o.x * half, std::round(o.x * half), 1e-2f);
    EXPECT_NEAR(o.y * half, std::round(o.y * half), 1e-2f);
  }
}

// The sun's picture is drawn every other frame and read again in between with the matrix it was
// drawn with; a view that moved more than 2% of the picture's radius gets a new one at once.
TEST_F(LightingTest, TheShadowPictureIsDrawnEveryOtherFrameUnlessTheViewMoved) {
  struct Recorder : RenderBackend {
    std::vector<ShadowData> seen;
    void render(const RenderFrame& f, RenderStats&) override { seen.push_back(f.shadow); }
  } rec;
  Camera& cam = camera();
  sun();
  box({0, 0.5f, 10});
  render().set_backend(&rec);
  engine_.set_headless(false);
  frames(3);
  ASSERT_EQ(rec.seen.size(), 3u);
  EXPECT_TRUE(rec.seen[0].redraw);
  EXPECT_FALSE(rec.seen[1].redraw);
  EXPECT_TRUE(rec.seen[1].casters.empty());
  EXPECT_EQ(rec.seen[1].caster_count, 1) << "the kept picture's casters";
  EXPECT_EQ(rec.seen[1].view_projection, rec.seen[0].view_projection);
  EXPECT_TRUE(rec.seen[2].redraw);
  EXPECT_EQ(render().stats().shadow_casters, 1);
  EXPECT_TRUE(render().stats().shadow_redrawn);

  // Just under and just over the step that forces a new picture, right after one was drawn.
  const float radius = rec.seen[2].texel * static_cast<float>(kShadowMapSize) * 0.5f;
  for (const auto& [step, redraw] : {std::pair{0.019f, false}, std::pair{0.021f, true}}) {
    if (!rec.seen.back().redraw) frames(1);
    ASSERT_TRUE(rec.seen.back().redraw);
    const Vec3 was = cam.transform().position();
    cam.transform().set_position(was + Vec3(radius * step, 0, 0));
    frames(1);
    EXPECT_EQ(rec.seen.back().redraw, redraw) << "a step of " << step << " of the radius";
  }

  // A frame built without drawing neither uses nor spends the kept picture.
  ASSERT_TRUE(rec.seen.back().redraw);
  EXPECT_TRUE(render().build_frame().shadow.redraw);
  frames(1);
  EXPECT_FALSE(rec.seen.back().redraw);

  // A new backend has no picture: it gets one drawn.
  Recorder other;
  render().set_backend(&other);
  frames(1);
  EXPECT_TRUE(other.seen.back().redraw);
  render().set_backend(nullptr);
}

TEST_F(LightingTest, TheNearestPointLightsAreKeptAndFarOnesLeftOut) {
  camera();
  for (int i = 0; i < 6; ++i) lamp({0, 3, 5.0f + 10.0f * static_cast<float>(i)});
  lamp({0, 3, 200});  // far beyond its reach
  Light& off = lamp({0, 3, 1});
  off.set_enabled(false);
  const RenderFrame& f = render().build_frame();
  ASSERT_EQ(f.lighting.point_count, kMaxPointLights);
  for (int i = 0; i < f.lighting.point_count; ++i)
    EXPECT_FLOAT_EQ(f.lighting.points[i].position.z, 5.0f + 10.0f * static_cast<float>(i)) << "nearest first";
}

TEST_F(LightingTest, SkyAndTwoSidedAmbientComeFromTheSettings) {
  camera();
  sun();
  auto& s = scene().create_object("Settings").add_component<RenderSettings>();
  s.sky = true;
  s.sky_top = Color{0.1f, 0.2f, 0.5f, 1};
  s.sky_horizon = Color{0.7f, 0.7f, 0.7f, 1};
  s.ground_light = Color{0.2f, 0.1f, 0.05f, 1};
  const RenderFrame& f = render().build_frame();
  EXPECT_TRUE(f.sky.enabled);
  EXPECT_TRUE(f.passes[0].sky);
  EXPECT_EQ(f.sky.top, (Vec3{0.1f, 0.2f, 0.5f}));
  EXPECT_EQ(f.lighting.ground_ambient, (Vec3{0.2f, 0.1f, 0.05f}));
}

TEST_F(LightingTest, ACopyCarriesItsSurfaceAndTileSize) {
  camera();
  MeshRenderer& wall = box({0, 1, 10}, {4, 2, 0.3f});
  wall.material().surface = Surface::brick;
  box({2, 1, 10});
  MeshRenderer& tiled = box({-2, 1, 10});
  tiled.material().surface = Surface::wood;
  tiled.material().tile_size = 0.5f;
  const RenderFrame& f = render().build_frame();
  auto instance_of = [&](Vec3 at) {
    for (const InstanceData& d : f.instances)
      if (Vec3(d.model[3]) == at) return d;
    ADD_FAILURE() << "no copy at " << at.x;
    return InstanceData{};
  };
  const InstanceData w = instance_of({0, 1, 10}), p = instance_of({2, 1, 10}), t = instance_of({-2, 1, 10});
  EXPECT_FLOAT_EQ(w.normal_matrix[0].w, static_cast<float>(Surface::brick));
  EXPECT_FLOAT_EQ(w.normal_matrix[1].w, 1 / default_tile_size(Surface::brick));
  EXPECT_FLOAT_EQ(p.normal_matrix[0].w, 0) << "a flat colour";
  EXPECT_FLOAT_EQ(t.normal_matrix[1].w, 2);
}

}  // namespace
