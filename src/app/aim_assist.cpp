#include "app/aim_assist.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "kit/damageable.h"
#include "kit/first_person_controller.h"
#include "kit/touch_look.h"

namespace app {
namespace {

constexpr std::array<std::string_view, 6> kEnemyTags = {"zombiewalker", "zombiecrawler", "armsdealer",
                                                        "zombiedog",    "zombiesoldier", "zombierunner"};
// What the tutorial asks the player to look at, shoot at and pick up, when shown.
constexpr std::array<std::string_view, 2> kTutorialTags = {"tutorial2", "ar15tutorial"};
constexpr float kDegrees = 57.2957795f;
constexpr float kFieldMargin = 12;  // [Units: px] the finger keeps this far inside the field
constexpr float kEaseIn = 0.5f;     // share of the remaining turn made in one frame

float wrap_degrees(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

// Heading and pitch (positive looks down) of a direction, in degrees.
engine::Vec2 heading_pitch(engine::Vec3 d) {
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return {std::atan2(d.x, d.z) * kDegrees, -std::atan2(d.y, flat) * kDegrees};
}

bool inside(const engine::ui::Rect& r, engine::Vec2 p, float margin) {
  return p.x >= r.x + margin && p.x <= r.x + r.width - margin && p.y >= r.y + margin && p.y <= r.y + r.height - margin;
}

}  // namespace

// A system lives as long as its engine, as the input system does, so it never unregisters.
AimAssist::AimAssist(engine::Engine& engine) : engine_(engine) { engine_.system<engine::Input>().add_source(*this); }

bool AimAssist::living_enemy(const engine::SceneObject& obj) {
  if (!obj.active_in_hierarchy() || std::find(kEnemyTags.begin(), kEnemyTags.end(), obj.tag) == kEnemyTags.end()) return false;
  // An enemy takes hits while it lives; a dead one switches that part of it off.
  const auto* takes_hits = dynamic_cast<const engine::Component*>(obj.get_component<kit::Damageable>());
  return takes_hits && takes_hits->enabled();
}

engine::Vec3 AimAssist::aim_point(const engine::SceneObject& enemy) {
  const engine::Transform& t = enemy.transform();
  if (const auto* body = enemy.get_component<engine::CapsuleCollider>(); body && body->enabled())
    return t.transform_point(body->center);
  if (const auto* box = enemy.get_component<engine::BoxCollider>(); box && box->enabled()) return t.transform_point(box->center);
  return t.position() + engine::Vec3{0, 1, 0};
}

engine::SceneObject* AimAssist::target() const {
  const engine::Camera* cam = engine::Camera::main(engine_);
  if (!cam) return nullptr;
  const engine::Vec3 eye = cam->transform().position();
  engine::SceneObject* best = nullptr;
  float best_d = std::numeric_limits<float>::max();
  auto nearest = [&](auto&& wanted) {
    engine_.for_each_object([&](engine::SceneObject& o) {
      if (!wanted(o)) return;
      const float d = glm::distance(eye, o.transform().position());
      if (d < best_d) {
        best_d = d;
        best = &o;
      }
    });
  };
  nearest([](const engine::SceneObject& o) { return living_enemy(o); });
  if (!best)
    nearest([](const engine::SceneObject& o) {
      return o.active_in_hierarchy() && std::find(kTutorialTags.begin(), kTutorialTags.end(), o.tag) != kTutorialTags.end();
    });
  return best;
}

std::optional<engine::Vec2> AimAssist::landing_spot() const {
  const auto* look = engine_.find_component<kit::TouchLook>();
  if (!look || !look->enabled()) return std::nullopt;
  const auto* rect = look->object().get_component<engine::ui::RectTransform>();
  const auto* ui = engine_.find_system<engine::ui::UiSystem>();
  if (!rect || !ui) return std::nullopt;
  const engine::ui::Rect r = rect->screen_rect();
  // Other controls sit on parts of the field. Land where the finger has the most room to slide
  // before it meets one of them or the field's edge, so it lifts and lands again seldom.
  constexpr int kSteps = 16;
  std::vector<engine::Vec2> free, blocked;
  for (int j = 0; j <= kSteps; ++j)
    for (int i = 0; i <= kSteps; ++i) {
      const engine::Vec2 p{r.x + r.width * i / kSteps, r.y + r.height * j / kSteps};
      (ui->hit_test(p) == &look->object() ? free : blocked).push_back(p);
    }
  std::optional<engine::Vec2> best;
  float best_room = kFieldMargin;
  for (const engine::Vec2& p : free) {
    float room = std::min({p.x - r.x, r.x + r.width - p.x, p.y - r.y, r.y + r.height - p.y});
    for (const engine::Vec2& b : blocked) room = std::min(room, glm::distance(p, b));
    if (room > best_room) {
      best_room = room;
      best = p;
    }
  }
  return best;
}

void AimAssist::lift(engine::Input& input) {
  if (!down_) return;
  input.feed_touch(touch_id, engine::TouchAction::up, at_);
  down_ = false;
  lifted_this_frame_ = true;
}

void AimAssist::feed(engine::Input& input) {
  // A finger that lifted waits a frame before it lands again, so the field sees two touches.
  if (lifted_this_frame_) {
    lifted_this_frame_ = false;
    return;
  }
  const engine::SceneObject* enemy = enabled && !look_at ? target() : nullptr;
  const auto* look = engine_.find_component<kit::TouchLook>();
  const auto* body = engine_.find_component<kit::FirstPersonController>();
  const engine::Camera* cam = engine::Camera::main(engine_);
  if ((!enemy && !(enabled && look_at)) || !look || !look->enabled() || !body || !cam || engine_.time().scale() == 0) {
    lift(input);
    return;
  }
  if (!down_) {
    const std::optional<engine::Vec2> spot = landing_spot();
    if (!spot) return;
    at_ = *spot;
    input.feed_touch(touch_id, engine::TouchAction::down, at_);
    down_ = true;
    return;
  }

  const engine::Vec2 want = heading_pitch((look_at ? *look_at : aim_point(*enemy)) - cam->transform().position());
  const engine::Vec2 now = heading_pitch(cam->transform().forward());
  const float turn = wrap_degrees(want.x - now.x);
  const float tilt = want.y - now.y;
  if (std::abs(turn) < on_target_deg && std::abs(tilt) < on_target_deg) return;

  // The look field turns the body by (pixels × its sensitivity × the body's touch look sensitivity)
  // degrees, and a finger moving up tilts the view up. The turn shows in the camera a frame
  // after the finger moves, so each frame covers half of what is left: a thumb that eases in
  // rather than one that overshoots and swings back.
  const float per_px = look->sensitivity * body->touch_look_sensitivity;
  if (per_px <= 0) return;
  engine::Vec2 step = engine::Vec2{turn / per_px, -tilt / per_px} * kEaseIn;
  const float length = glm::length(step);
  if (length > max_step_px) step *= max_step_px / length;

  const engine::Vec2 next = at_ + step;
  const auto* rect = look->object().get_component<engine::ui::RectTransform>();
  const auto* ui = engine_.find_system<engine::ui::UiSystem>();
  if (!rect || !ui || !inside(rect->screen_rect(), next, kFieldMargin) || ui->hit_test(next) != &look->object()) {
    lift(input);  // out of room: land again where there is room
    return;
  }
  at_ = next;
  input.feed_touch(touch_id, engine::TouchAction::move, at_);
}

}  // namespace app
