/*
 * Checks game::show_notice on an animator in a probe scene, with a controller built by hand. The
 * controller gets no transitions, so reaching "fadeout" depends on show_notice playing that state
 * itself, not on the "show" bool it sets.
 */
#include "game/common/notice.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/util/log.h"
#include "support/scene_world.h"

namespace {

using testing_support::SceneWorld;

class Notice : public SceneWorld {
 protected:
  engine::Animator* notice = nullptr;

  void SetUp() override {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "fadeout";
    // Two seconds long, so the 30 frames stepped below, about one second, bring the normalized
    // time to about 0.5.
    clip->length = 2;
    auto c = std::make_shared<engine::AnimatorController>();
    c->add_bool("show");
    auto& base = c->add_layer("Base");
    base.add_state("hidden");
    base.add_state("fadeout", clip);
    open_probe([this, c](engine::Scene& s) {
      notice = &s.create_object("Notice").add_component<engine::Animator>();
      notice->controller = c;
    });
  }
};

TEST_F(Notice, ShowingSetsShowAndPlaysTheFadeFromItsStart) {
  game::show_notice(notice);
  EXPECT_TRUE(notice->get_bool("show"));
  EXPECT_EQ(notice->current_state_name(0), "fadeout");
  frames(30);  // halfway through the fade
  EXPECT_NEAR(notice->normalized_time(0), 0.5f, 0.05f);

  // Shown again while it fades: it starts over, and "show" stays set.
  game::show_notice(notice);
  EXPECT_TRUE(notice->get_bool("show"));
  // No frame runs between the second call and this check, so the restart has to take effect inside
  // show_notice.
  EXPECT_NEAR(notice->normalized_time(0), 0.0f, 1e-4f);
}

TEST_F(Notice, AMissingAnimatorIsLoggedAndShowsNothing) {
  engine::log::Capture log;
  game::show_notice(nullptr);
  EXPECT_EQ(log.count(engine::log::Level::warning), 1u);
}

}  // namespace
