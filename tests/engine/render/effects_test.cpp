// The world's short-lived effects, headless: how they age and go, their bounds, what the
// renderer is handed for each camera, and the light a flash lends.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "support/headless_world.h"

namespace {

using namespace engine;

class EffectsTest : public testing_support::EngineTest {
 protected:
  Effects& fx() { return engine_.system<Effects>(); }
  // The rotation is left alone, so the camera looks along +z and a larger z means farther away.
  Camera& camera_at(Vec3 p) {
    SceneObject& o = scene().create_object("Camera");
    o.transform().set_position(p);
    return o.add_component<Camera>();
  }
};

TEST_F(EffectsTest, ASpriteMovesFadesAndGoesWhenItsLifeIsOver) {
  EffectSprite s;
  s.velocity = {1, 0, 0};
  s.gravity = 10;
  s.color = {1, 0, 0, 1};
  s.end_color = {1, 0, 0, 0};
  s.size = 0.1f;
  s.end_size = 0.5f;
  s.life = 0.5f;
  fx().add(s);
  // Half of the 0.5 s life has passed, so the fading values sit midway: alpha from 1 to 0 is 0.5,
  // and size from 0.1 to 0.5 is 0.3.
  fx().advance(0.25f);
  ASSERT_EQ(fx().sprites().size(), 1u);
  const EffectSprite& now = fx().sprites()[0];
  EXPECT_NEAR(now.position.x, 0.25f, 1e-4f);
  // Only the sign is checked, as the exact drop depends on how the step is integrated.
  EXPECT_LT(now.position.y, 0) << "gravity pulls it down";
  EXPECT_NEAR(now.current_color().a, 0.5f, 1e-4f);
  EXPECT_NEAR(now.current_size(), 0.3f, 1e-4f);
  // The age goes to 0.49 and then 0.51, either side of the 0.5 life, so rounding at the exact end
  // cannot decide the result.
  fx().advance(0.24f);
  EXPECT_EQ(fx().sprites().size(), 1u) << "just before its end it is still there";
  fx().advance(0.02f);
  EXPECT_TRUE(fx().sprites().empty()) << "just past its end it is gone";
}

TEST_F(EffectsTest, TheyAgeOnGameTimeAndAStoppedClockHoldsThem) {
  fx().tracer({0, 0, 0}, {0, 0, 10});
  // Frames still run at scale 0, but no game time passes in them.
  engine_.time().set_scale(0);
  for (int i = 0; i < 30; ++i) engine_.run_frame(kDt);
  EXPECT_EQ(fx().streaks().size(), 1u) << "a frozen game keeps its tracer";
  engine_.time().set_scale(1);
  // The same number of frames now ends the tracer, which proves that the stopped clock held it and
  // not too short a run.
  for (int i = 0; i < 30; ++i) engine_.run_frame(kDt);
  EXPECT_TRUE(fx().streaks().empty());
}

TEST_F(EffectsTest, BoundedListsMakeRoomByDroppingTheOldestAndRefuseBadValues) {
  // Fills the list exactly to its limit, so the next add has to push something out.
  for (std::size_t i = 0; i < Effects::kMaxSprites; ++i) {
    EffectSprite s;
    s.life = 1;
    s.age = 0.5f;  // half-way through
    fx().add(s);
  }
  EffectSprite fresh;
  // The kind marks the newcomer, so it can be counted among the old ones.
  fresh.kind = EffectKind::blood;
  fresh.life = 1;
  fx().add(fresh);
  EXPECT_EQ(fx().sprites().size(), Effects::kMaxSprites);
  EXPECT_EQ(fx().count(EffectKind::blood), 1u) << "the new one took an old one's place";

  fx().clear();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EffectSprite bad;
  bad.position = {nan, 0, 0};
  fx().add(bad);
  EffectSprite lifeless;
  lifeless.life = 0;
  fx().add(lifeless);
  fx().blood_puff({0, 0, 0}, {0, 0, 0});  // a zero normal falls back to up
  // One bad end is enough: no streak may be stored from it.
  fx().tracer({0, 0, 0}, {nan, 0, 0});
  EXPECT_EQ(fx().count(EffectKind::spark), 0u);
  EXPECT_GT(fx().count(EffectKind::blood), 0u);
  EXPECT_TRUE(fx().streaks().empty());
  // Normalising a zero vector would give NaN, which would spread into the velocities; finite
  // values show that the fallback worked.
  for (const EffectSprite& s : fx().sprites()) EXPECT_TRUE(std::isfinite(s.velocity.x) && std::isfinite(s.velocity.y));
}

// Each burst is made of what it reads as, and all of it is gone a few seconds later.
TEST_F(EffectsTest, EachBurstHasItsPartsAndAllOfThemEnd) {
  struct Case {
    const char* what;
    // A plain function pointer accepts only lambdas without captures, so the effects are passed in
    // as an argument.
    void (*make)(Effects&);
    EffectKind must_have;
  };
  // Each row checks for one kind, which is why the explosion appears twice, once for its fire and
  // once for its smoke.
  const Case cases[] = {
      {"muzzle flash", [](Effects& f) { f.muzzle_flash({0, 1, 0}, {0, 0, 1}); }, EffectKind::flash},
      {"tracer", [](Effects& f) { f.tracer({0, 1, 0}, {0, 1, 30}); }, EffectKind::tracer},
      {"blood", [](Effects& f) { f.blood_puff({0, 1, 0}, {0, 0, -1}); }, EffectKind::blood},
      {"dust", [](Effects& f) { f.dust_puff({0, 1, 0}, {0, 0, -1}, {0.5f, 0.3f, 0.2f, 1}); }, EffectKind::dust},
      {"blast fire", [](Effects& f) { f.explosion({0, 0, 0}, 5); }, EffectKind::fire},
      {"blast smoke", [](Effects& f) { f.explosion({0, 0, 0}, 5); }, EffectKind::smoke},
  };
  for (const Case& c : cases) {
    // Leftovers from the row before could otherwise satisfy this row's count.
    fx().clear();
    c.make(fx());
    EXPECT_GT(fx().count(c.must_have), 0u) << c.what;
    // Ages the effects directly for 150 steps, without running engine frames.
    for (int i = 0; i < 5 * 30; ++i) fx().advance(kDt);
    // A burst may put parts in any of the three lists, so all of them must be empty.
    EXPECT_TRUE(fx().sprites().empty() && fx().streaks().empty() && fx().lights().empty()) << c.what << " lingers";
  }
}

TEST_F(EffectsTest, TheRendererGetsTheVisibleOnesBlendedFarToNearAndTheFlashLight) {
  camera_at({0, 1, 0});  // looking along +z
  // Everything sits at the camera's height and straight ahead or behind, so only depth and blend
  // mode differ.
  auto sprite = [&](float z, EffectBlend blend) {
    EffectSprite s;
    s.blend = blend;
    s.position = {0, 1, z};
    s.life = 1;
    fx().add(s);
  };
  // The near one is added first, so a list left in the order of adding would fail the far-to-near
  // check below.
  sprite(5, EffectBlend::alpha);
  sprite(20, EffectBlend::alpha);
  sprite(-10, EffectBlend::alpha);  // behind the camera
  sprite(8, EffectBlend::additive);
  fx().tracer({0, 1, 1}, {0, 1, 40});
  fx().add(EffectLight{{0, 1, 2}, {2, 2, 2}, 6, 0.1f, 0});
  // Building the frame only gathers what is to be drawn, so it needs no window.
  const RenderFrame& f = engine_.system<RenderSystem>().build_frame();
  ASSERT_EQ(f.passes.size(), 1u);
  const CameraPass& p = f.passes[0];
  ASSERT_EQ(p.blended_effects_count, 2u) << "the one behind is left out";
  // All kinds share one array, and the pass gives the start and length of each run in it. Alpha
  // blending depends on order, so 20 must come before 5; additive light sums the same in any
  // order.
  EXPECT_FLOAT_EQ(f.effects[p.blended_effects_first].a.z, 20);
  EXPECT_FLOAT_EQ(f.effects[p.blended_effects_first + 1].a.z, 5);
  EXPECT_EQ(p.additive_effects_count, 1u);
  ASSERT_EQ(p.streaks_count, 1u);
  // For a streak, b holds the far end of the tracer.
  EXPECT_FLOAT_EQ(f.effects[p.streaks_first].b.z, 40);
  // The test adds no light component, so the single point light is the one lent by the effect.
  ASSERT_EQ(f.lighting.point_count, 1);
  EXPECT_EQ(f.lighting.points[0].position, (Vec3{0, 1, 2}));
}

// A bounded sprite is drawn at its own size until it would look wider than its bound, then at
// the bound; an unbounded one (a blast's fire) keeps its size however near.
TEST_F(EffectsTest, ABoundedSpriteNearTheEyeIsDrawnNoWiderThanItsBound) {
  camera_at({0, 1, 0});
  struct Case {
    // The drawn size is the smaller of 0.5 and bound x distance, with a bound of 0 meaning none.
    // At 0.25 the two meet at 2 m: 1.9 m gives 0.475, and 0.4 m gives 0.1.
    float distance, bound, drawn;
  };
  const Case cases[] = {
      {2.1f, 0.25f, 0.5f},    // 0.25 × 2.1 = 0.525: its own size
      {1.9f, 0.25f, 0.475f},  // just inside the distance where the bound starts to cut
      {0.4f, 0.25f, 0.1f},
      {0.4f, 0, 0.5f},
  };
  for (const Case& c : cases) {
    fx().clear();
    EffectSprite s;
    s.blend = EffectBlend::alpha;
    s.position = {0, 1, c.distance};
    // Equal start and end sizes keep age out of the result.
    s.size = s.end_size = 0.5f;
    s.life = 1;
    s.near_bound = c.bound;
    fx().add(s);
    const RenderFrame& f = engine_.system<RenderSystem>().build_frame();
    ASSERT_EQ(f.passes.at(0).blended_effects_count, 1u);
    // The w of a carries the size as drawn, after the bound is applied.
    EXPECT_NEAR(f.effects[f.passes[0].blended_effects_first].a.w, c.drawn, 1e-4f)
        << c.distance << " m, bound " << c.bound;
  }
}

TEST_F(EffectsTest, ASceneChangeClearsThem) {
  fx().explosion({0, 0, 0}, 5);
  ASSERT_FALSE(fx().sprites().empty());
  // The notice is given by hand with the same scene, so the clearing comes from this call and not
  // from a real scene load.
  fx().scene_replaced(scene());
  EXPECT_TRUE(fx().sprites().empty() && fx().lights().empty());
}

}  // namespace
