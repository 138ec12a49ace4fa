// What the renderer would draw, headless: material instances, batching, culling, lighting.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/shapes.h"
#include "engine/util/log.h"
#include "support/headless_world.h"

namespace {

using namespace engine;

// Fills a scene with shapes, cameras and lights, asks the render system to build a frame, and
// inspects the passes, batches, instances and shadow casters in it. Most tests stop there and need
// no backend; the one about the draw stage plugs in a recorder to count what reaches it. The
// helpers place the camera on the z axis at -10, so an object on that axis at z is z + 10 away,
// and the distance tests depend on this. Changes to the scene show up in the next frame built.
class RenderSystemTest : public testing_support::EngineTest {
 protected:
  RenderSystem& render() { return engine_.system<RenderSystem>(); }
  SceneObject& shape(PrimitiveShape kind, Vec3 pos, Color c = {1, 1, 1, 1}) {
    SceneObject& o = scene().create_object("Shape");
    o.transform().set_position(pos);
    add_shape(o, kind, Material(c));
    return o;
  }
  Camera& camera() {
    SceneObject& o = scene().create_object("Camera");
    o.transform().set_position({0, 0, -10});
    return o.add_component<Camera>();
  }
};

TEST_F(RenderSystemTest, EachRendererOwnsItsMaterial) {
  const Material base(Color{0.2f, 0.4f, 0.6f, 1});
  SceneObject& a = scene().create_object("A");
  SceneObject& b = scene().create_object("B");
  auto& ra = a.add_component<MeshRenderer>(meshes::primitive(PrimitiveShape::box), base);
  auto& rb = b.add_component<MeshRenderer>(meshes::primitive(PrimitiveShape::box), base);
  // Both renderers were given the same base material. Changing one must leave the other and the
  // base as they were, so each holds its own copy.
  ra.material().set_color("_Color", {1, 0, 0, 1});
  EXPECT_EQ(ra.material().get_color("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(rb.material().get_color("_Color"), (Color{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(base.get_color("_Color"), (Color{0.2f, 0.4f, 0.6f, 1}));

  // A copy of a template gets a material of its own too, starting from the template's.
  SceneObject& copy = engine_.instantiate(a);
  auto* rc = copy.get_component<MeshRenderer>();
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->material().get_color("_Color"), (Color{1, 0, 0, 1}));
  rc->material().set_color("_Color", {0, 1, 0, 1});
  EXPECT_EQ(ra.material().get_color("_Color"), (Color{1, 0, 0, 1}));
  // Compares pointers: the copy's material is separate, but its mesh is the same object, so
  // original and copy can still be drawn in one batch.
  EXPECT_EQ(rc->mesh, ra.mesh);  // meshes stay shared
}

TEST_F(RenderSystemTest, MaterialPropertiesHaveDefaultsAndUnknownOnesWarn) {
  Material m;
  EXPECT_EQ(m.color(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(m.emission(), (Color{0, 0, 0, 0}));
  m.set_float("_Glossiness", 0.3f);
  EXPECT_FLOAT_EQ(m.get_float("_Glossiness"), 0.3f);
  // A missing float gives back the caller's fallback.
  EXPECT_FLOAT_EQ(m.get_float("_Missing", 2), 2);
  log::Capture cap;
  // A missing colour reads as all zeros and logs a warning naming the property, which the capture
  // picks up.
  EXPECT_EQ(m.get_color("_TintColor"), (Color{0, 0, 0, 0}));
  EXPECT_EQ(cap.count(log::Level::warning, "_TintColor"), 1u);
}

TEST_F(RenderSystemTest, ThousandsOfRenderersBatchByMeshWhateverTheirColours) {
  camera();
  const PrimitiveShape kinds[] = {PrimitiveShape::box, PrimitiveShape::sphere, PrimitiveShape::capsule};
  for (int i = 0; i < 3000; ++i) {
    // Fills a grid of 30 by 10 places, 30 m from the camera. Places repeat every 300 objects,
    // which does not matter because covered objects are still counted.
    SceneObject& o = shape(kinds[i % 3], {static_cast<float>(i % 30) - 15, static_cast<float>(i / 30 % 10) - 5, 20});
    o.get_component<MeshRenderer>()->material().set_color("_Color", {static_cast<float>(i % 7) / 7, 0.5f, 0.5f, 1});
  }
  const RenderFrame& f = render().build_frame();
  ASSERT_EQ(f.passes.size(), 1u);
  // One batch for each of the three meshes, although the colours take seven values: colour travels
  // with the instance and does not split a batch.
  EXPECT_EQ(f.passes[0].opaque.size(), 3u);
  std::uint32_t total = 0;
  for (const Batch& b : f.passes[0].opaque) total += b.count;
  EXPECT_EQ(total, 3000u);
  EXPECT_EQ(f.instances.size(), 3000u);
}

TEST_F(RenderSystemTest, OnlyWhatTheCameraCanSeeIsDrawn) {
  Camera& cam = camera();
  cam.far_clip = 50;
  shape(PrimitiveShape::box, {0, 0, 0});     // in front
  shape(PrimitiveShape::box, {0, 0, -20});   // behind
  shape(PrimitiveShape::box, {0, 0, 100});   // past the far plane
  shape(PrimitiveShape::box, {200, 0, 5});   // far off to the side
  SceneObject& hidden = shape(PrimitiveShape::box, {0, 0, 5});
  hidden.set_active(false);
  SceneObject& layered = shape(PrimitiveShape::box, {1, 0, 5});
  layered.layer = 5;
  // Clears bit 5 and leaves the others set, so this camera skips layer 5 only.
  cam.culling_mask = ~(1u << 5);
  SceneObject& disabled = shape(PrimitiveShape::box, {2, 0, 5});
  disabled.get_component<MeshRenderer>()->set_enabled(false);

  const RenderFrame& f = render().build_frame();
  ASSERT_EQ(f.passes.size(), 1u);
  // Only the first box is left; each of the others fails for a different reason, so a higher count
  // means one of those checks has stopped working.
  EXPECT_EQ(f.instances.size(), 1u);
}

TEST_F(RenderSystemTest, APartTakesItsCoarseMeshAfarAndIsLeftOutFartherStill) {
  Camera& cam = camera();  // at z = -10, looking along +z through a 60° lens
  SceneObject& part = shape(PrimitiveShape::sphere, {0, 0, -0.1f});  // 9.9 m away
  auto& r = *part.get_component<MeshRenderer>();
  r.far_mesh = meshes::primitive(PrimitiveShape::sphere, meshes::Detail::low);
  r.far_distance = 10;
  // Together with the original at 9.9 m, the copies below stand 10.1, 19.9 and 20.1 m away, just
  // either side of both limits.
  r.draw_distance = 20;
  // Copies carry the rule: one on each side of each distance.
  for (float z : {0.1f, 9.9f, 10.1f}) engine_.instantiate(part, {0, 0, z}, Quat(1, 0, 0, 0));
  const Mesh* full = r.mesh.get();
  const Mesh* low = r.far_mesh.get();
  auto counts = [&](const std::vector<Batch>& batches) {
    std::pair<std::uint32_t, std::uint32_t> n{0, 0};
    // Counts copies, not batches: full meshes go into first and coarse ones into second. Batches
    // of another mesh add 0.
    for (const Batch& b : batches) (b.mesh == full ? n.first : n.second) += b.mesh == full || b.mesh == low ? b.count : 0;
    return n;
  };
  using Counts = std::pair<std::uint32_t, std::uint32_t>;
  EXPECT_EQ(counts(render().build_frame().passes[0].opaque), (Counts{1, 2})) << "full to 10 m, coarse to 20 m, none past";

  // Through a sight zoomed to 20°, every copy looks near enough for the full mesh.
  cam.field_of_view = 20;
  // The copy at 20.1 m was left out at 60° and is now drawn in full, so the limits compare a
  // distance adjusted for the field of view, not the plain one.
  EXPECT_EQ(counts(render().build_frame().passes[0].opaque), (Counts{4, 0}));

  // In a picture fine enough to show its facets, the sun's shadow takes the mesh the view shows.
  cam.field_of_view = 60;
  // Shortens the range the shadow picture covers, which makes its texels finer. With coarse texels
  // a small part would cast its coarse mesh whatever the view shows, as a later test checks.
  scene().create_object("Settings").add_component<RenderSettings>().shadow_distance = 20;
  SceneObject& sun = scene().create_object("Sun");
  sun.transform().set_euler_angles({60, 0, 0});
  sun.add_component<Light>();
  const RenderFrame& f = render().build_frame();
  ASSERT_TRUE(f.shadow.enabled);
  EXPECT_EQ(counts(f.shadow.casters), (Counts{1, 2}));

  // A shadow distance leaves out the casters past it, whatever they show: 9.9 m casts, 10.1 does not.
  for (MeshRenderer* each : engine_.find_components<MeshRenderer>()) each->shadow_distance = 10;
  const RenderFrame& g = render().build_frame();
  EXPECT_EQ(counts(g.shadow.casters), (Counts{1, 0}));
  EXPECT_EQ(counts(g.passes[0].opaque), (Counts{1, 2})) << "the view keeps them all";
}

TEST_F(RenderSystemTest, APartTakesItsCoarsestMeshFartherStill) {
  camera();  // at z = -10
  SceneObject& part = shape(PrimitiveShape::sphere, {0, 0, 0});
  auto& r = *part.get_component<MeshRenderer>();
  r.far_mesh = meshes::primitive(PrimitiveShape::sphere, meshes::Detail::low);
  r.far_distance = 10;
  r.distant_mesh = meshes::primitive(PrimitiveShape::sphere, meshes::Detail::tiny);
  r.distant_distance = 20;
  for (const auto& [away, want] : {std::pair{19.9f, r.far_mesh.get()}, std::pair{20.1f, r.distant_mesh.get()}}) {
    // Turns the wanted distance into a position: 19.9 m away is z = 9.9, still the coarse mesh,
    // and 20.1 m is z = 10.1, the coarsest.
    part.transform().set_position({0, 0, away - 10});
    const RenderFrame& f = render().build_frame();
    ASSERT_EQ(f.passes[0].opaque.size(), 1u);
    EXPECT_EQ(f.passes[0].opaque[0].mesh, want) << away << " m away";
  }
}

TEST_F(RenderSystemTest, APartAFewShadowTexelsWideCastsItsCoarseMesh) {
  camera();
  SceneObject& sun = scene().create_object("Sun");
  sun.transform().set_euler_angles({60, 0, 0});
  sun.add_component<Light>();
  // Measured before any shape exists. The camera and sun stay put afterwards, so the same texel
  // size can be used to scale the parts below.
  const float texel = render().build_frame().shadow.texel;
  ASSERT_GT(texel, 0);
  // Near enough for the full mesh in view; just under and just over 16 texels across.
  for (const auto& [across, coarse] : {std::pair{15.8f, true}, std::pair{16.2f, false}}) {
    SceneObject& part = shape(PrimitiveShape::sphere, {0, 0, -5});
    // The unit sphere is 1 across, so this scale makes it exactly the wanted number of texels
    // wide.
    part.transform().set_local_scale(Vec3(across * texel));
    auto& r = *part.get_component<MeshRenderer>();
    r.far_mesh = meshes::primitive(PrimitiveShape::sphere, meshes::Detail::low);
    r.far_distance = 10;
    const RenderFrame& f = render().build_frame();
    ASSERT_EQ(f.passes[0].opaque.size(), 1u);
    EXPECT_EQ(f.passes[0].opaque[0].mesh, r.mesh.get()) << "the view shows the full mesh";
    ASSERT_EQ(f.shadow.casters.size(), 1u);
    EXPECT_EQ(f.shadow.casters[0].mesh, coarse ? r.far_mesh.get() : r.mesh.get()) << across << " texels across";
    // Takes this part out before the next round, which expects a single batch in the view and in
    // the shadow.
    r.set_enabled(false);
  }
}

TEST_F(RenderSystemTest, TransparentCopiesAreDrawnFarToNearAfterOpaqueOnes) {
  camera();
  // Created in an order that is neither near to far nor far to near, so only sorting can give the
  // expected result.
  for (float z : {5.0f, 15.0f, 10.0f}) {
    SceneObject& o = shape(PrimitiveShape::sphere, {0, 0, z});
    o.get_component<MeshRenderer>()->material().blend = BlendMode::transparent;
  }
  shape(PrimitiveShape::sphere, {0, 0, 8});
  const RenderFrame& f = render().build_frame();
  const CameraPass& p = f.passes[0];
  ASSERT_EQ(p.opaque.size(), 1u);
  ASSERT_EQ(p.blended.size(), 1u);  // same mesh and blend: one run in depth order
  ASSERT_EQ(p.blended[0].count, 3u);
  // A batch is a run of instances starting at first, and column 3 of the model matrix holds the
  // position. The run must go 15, 10, 5.
  const float z0 = f.instances[p.blended[0].first].model[3].z;
  const float z2 = f.instances[p.blended[0].first + 2].model[3].z;
  EXPECT_FLOAT_EQ(z0, 15);
  EXPECT_FLOAT_EQ(z2, 5);
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndTheSceneSuppliesLightAndFog) {
  Camera& first = camera();
  Camera& overlay = camera();
  // Passes run from low depth to high, so the overlay at 5 follows the camera at -1 and is
  // passes[1] below.
  overlay.depth = 5;
  overlay.clear_flags = ClearFlags::depth_only;
  first.depth = -1;

  SceneObject& sun = scene().create_object("Sun");
  sun.transform().set_euler_angles({90, 0, 0});  // straight down
  auto& l = sun.add_component<Light>();
  l.intensity = 2;
  l.color = {1, 0.5f, 0.25f, 1};
  SceneObject& lamp = scene().create_object("Lamp");
  // A point light is counted apart from the sun and does not replace it.
  lamp.add_component<Light>().type = LightType::point;
  auto& settings = scene().create_object("Settings").add_component<RenderSettings>();
  settings.fog = true;
  settings.fog_start = 5;
  settings.fog_end = 50;

  const RenderFrame& f = render().build_frame();
  ASSERT_EQ(f.passes.size(), 2u);
  EXPECT_EQ(f.passes[1].clear, ClearFlags::depth_only);
  EXPECT_NEAR(f.lighting.sun_direction.y, -1, 1e-5f);
  // Colour is multiplied by intensity: red 1 * 2 = 2, blue 0.25 * 2 = 0.5.
  EXPECT_NEAR(f.lighting.sun_color.x, 2, 1e-5f);
  EXPECT_NEAR(f.lighting.sun_color.z, 0.5f, 1e-5f);
  EXPECT_EQ(f.lighting.point_count, 1);
  EXPECT_TRUE(f.lighting.fog);
  EXPECT_FLOAT_EQ(f.lighting.fog_end, 50);

  // A scene without settings falls back to the defaults: no fog.
  engine_.load_scene(1);
  // Runs a frame after the load before looking at the new scene, as the scene test at the end
  // does.
  frames(1);
  EXPECT_FALSE(render().build_frame().lighting.fog);
}

TEST_F(RenderSystemTest, HeadlessTheDrawStageDrawsNothing) {
  struct Recorder : RenderBackend {
    int frames = 0;
    // Leaves the statistics untouched, so the instance count checked below comes from the render
    // system itself.
    void render(const RenderFrame&, RenderStats&) override { ++frames; }
  } rec;
  camera();
  shape(PrimitiveShape::box, {0, 0, 0});
  render().set_backend(&rec);
  frames(2);
  EXPECT_EQ(rec.frames, 0);
  // From here the same frames reach the backend, one call for each.
  engine_.set_headless(false);
  frames(2);
  EXPECT_EQ(rec.frames, 2);
  EXPECT_EQ(render().stats().instances, 1);
  // The recorder lives on this test's stack and the engine outlives it, so the pointer must be
  // cleared before the test returns.
  render().set_backend(nullptr);
}

TEST_F(RenderSystemTest, RenderersLeaveWithTheirScene) {
  camera();
  for (int i = 0; i < 50; ++i) shape(PrimitiveShape::box, {0, 0, static_cast<float>(i)});
  EXPECT_EQ(render().renderer_count(), 50u);
  // The camera was created first and the boxes after it, so this root is one of the 50 boxes.
  engine_.destroy(*scene().roots()[10]);
  frames(1);
  EXPECT_EQ(render().renderer_count(), 49u);
  engine_.load_scene(1);
  frames(1);
  // Loading another scene must remove the old renderers and cameras from the system's lists, or
  // later frames would reach objects that are gone.
  EXPECT_EQ(render().renderer_count(), 0u);
  EXPECT_TRUE(render().cameras().empty());
}

}  // namespace
