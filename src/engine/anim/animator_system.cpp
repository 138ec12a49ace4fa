/*
 * Holds the enabled animators in a list and updates the active ones once per frame, handing each
 * scaled or unscaled time. The list may change while the pass runs: removal then nulls the slot
 * and addition appends behind the range being walked, so indices stay valid until the list is
 * compacted at the end. A camera view, built at most once per pass, decides whether animators that
 * pose only when seen write their pose.
 */
#include "engine/anim/animator_system.h"

#include <algorithm>
#include <optional>

#include "engine/anim/animator.h"
#include "engine/anim/detail/animator_fetch.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/util/prefetch.h"

namespace engine {

void AnimatorSystem::add(Animator& a) {
  if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimatorSystem::remove(Animator& a) {
  auto it = std::find(animators_.begin(), animators_.end(), &a);
  if (it == animators_.end()) return;
  if (iterating_)
    *it = nullptr;  // compacted after the pass
  else
    animators_.erase(it);
}

std::size_t AnimatorSystem::count() const {
  return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

namespace {

// What the main camera sees this frame, for animators that write their pose only when seen.
struct View {
  explicit View(const Engine& e) {
    const Camera* cam = Camera::main(e);
    if (!cam) return;
    frustum.emplace(cam->view_projection(cam->screen_size()));
    eye = cam->transform().position();
    reach = cam->far_clip;
    if (const auto* rs = e.find_system<RenderSystem>()) {
      const RenderSettings& rset = rs->settings();
      if (rset.fog && rset.fog_mode == FogMode::linear) reach = std::min(reach, rset.fog_end);
    }
  }
  // Tests a sphere of cull_radius around the object's position, so an animator centred just
  // outside still counts: with a reach of 60 and a radius of 2, one 61 away passes the distance
  // test and one 63 away fails. Without a main camera nothing is seen.
  bool sees(const Animator& a) const {
    if (!frustum) return false;
    const Vec3 c = a.transform().position();
    const float r = a.cull_radius;
    return glm::distance(c, eye) <= reach + r && frustum->sphere_visible(c, r);
  }
  std::optional<ViewFrustum> frustum;
  Vec3 eye{0};
  float reach = 0;
};

}  // namespace

void AnimatorSystem::animate_stage() {
  const float scaled = engine_.time().delta();
  const float unscaled = engine_.time().unscaled_delta();
  std::optional<View> view;
  iterating_ = true;
  // Animators enabled during the pass (by an event) start next frame.
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // self() accepts a null slot; data() and hooks() take references, hence their null checks.
    if (i + kPrefetchItems < n) detail::AnimatorFetch::self(animators_[i + kPrefetchItems]);
    if (i + kPrefetchPointees < n)
      if (const Animator* ahead = animators_[i + kPrefetchPointees]) detail::AnimatorFetch::data(*ahead);
    if (i + kPrefetchObjects < n)
      if (const Animator* ahead = animators_[i + kPrefetchObjects]) detail::AnimatorFetch::hooks(*ahead);
    Animator* a = animators_[i];
    if (!a || !a->is_active_and_enabled()) continue;
    bool pose = true;
    if (a->culling == AnimatorCulling::pose_when_seen) {
      if (!view) view.emplace(engine_);
      pose = view->sees(*a);
    }
    a->update(a->update_mode == AnimatorUpdateMode::unscaled ? unscaled : scaled, pose);
  }
  iterating_ = false;
  std::erase(animators_, nullptr);
}

}  // namespace engine
