// A mission played as a phone plays it: by SDL's finger events alone, pushed into SDL's queue
// (SDL_PushEvent) and read by the platform's event pump, with SDL's mouse-from-touch and
// touch-from-mouse translations off. No touch is fed to the input system any other way: one
// thumb on the stick, one on the look field turning toward the nearest zombie, and taps on the
// weapon, fire and reload controls, until the mission's eight zombies are down.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

#include "app/aim_assist.h"
#include "support/mission_play.h"
#include "engine/nav/navigation.h"
#include "engine/platform/event_pump.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "kit/first_person_controller.h"
#include "kit/touch_look.h"

namespace road {
namespace {

constexpr float kW = 1280, kH = 720;

// SDL's fingers, in screen pixels with y up as the game counts them.
void push_finger(Uint32 type, SDL_FingerID finger, engine::Vec2 at) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = at.x / kW;
  e.tfinger.y = 1 - at.y / kH;
  e.tfinger.pressure = 1;
  SDL_PushEvent(&e);
}

float wrap(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}
engine::Vec2 heading_pitch(engine::Vec3 d) {
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return {glm::degrees(std::atan2(d.x, d.z)), -glm::degrees(std::atan2(d.y, flat))};
}

class FingerMission : public MissionPlay {
 protected:
  static constexpr SDL_FingerID kStick = 101, kLook = 202, kTap = 303;

  FingerMission() : pump_(std::make_unique<engine::platform::EventPump>(engine_)) {
    pump_->set_geometry({kW, kH}, {kW, kH});
    // Only its choice of target is used: its own finger stays up.
    engine_.system<app::AimAssist>().enabled = false;
  }

  // One frame of the app: the pushed events first, then the game.
  void frame() {
    pump_->poll();
    engine_.run_frame(kDt);
  }
  std::optional<engine::Vec2> middle_of(std::string_view name) {
    engine::SceneObject* o = engine_.find(name);
    if (!o || !o->active_in_hierarchy()) return std::nullopt;
    const engine::Vec2 p = o->get_component<engine::ui::RectTransform>()->screen_center();
    for (engine::SceneObject* hit = engine_.system<engine::ui::UiSystem>().hit_test(p); hit; hit = hit->parent())
      if (hit == o) return p;
    return std::nullopt;
  }
  // A finger taps a control: it lands in one frame and lifts in the next.
  bool tap_control(std::string_view name) {
    const std::optional<engine::Vec2> p = middle_of(name);
    if (!p) return false;
    push_finger(SDL_FINGERDOWN, kTap, *p);
    frame();
    push_finger(SDL_FINGERUP, kTap, *p);
    frame();
    return true;
  }

  // The left thumb: lands on the stick, then holds it pushed toward `push` (-1..1 each way).
  void stick(engine::Vec2 push) {
    const bool want = push != engine::Vec2{0, 0};
    if (!want) {
      if (stick_down_) push_finger(SDL_FINGERUP, kStick, stick_at_);
      stick_down_ = false;
      return;
    }
    if (!stick_down_) {
      const std::optional<engine::Vec2> p = middle_of("Joystick");
      if (!p) return;
      stick_middle_ = stick_at_ = *p;
      push_finger(SDL_FINGERDOWN, kStick, stick_at_);
      stick_down_ = true;
      return;
    }
    stick_at_ = stick_middle_ + push * 80.0f;
    push_finger(SDL_FINGERMOTION, kStick, stick_at_);
  }

  // The right thumb on the look field: slides to turn the view toward `target`, lifting and
  // landing again at its resting spot before it runs out of field.
  void look_toward(engine::Vec3 target) {
    const auto* look = engine_.find_component<kit::TouchLook>();
    const auto* body = engine_.find_component<kit::FirstPersonController>();
    const engine::Camera* cam = engine::Camera::main(engine_);
    if (!look || !body || !cam) return;
    const engine::Vec2 rest{kW * 0.62f, kH * 0.55f};
    if (!look_down_) {
      push_finger(SDL_FINGERDOWN, kLook, rest);
      look_at_ = rest;
      look_down_ = true;
      return;
    }
    const engine::Vec2 want = heading_pitch(target - cam->transform().position());
    const engine::Vec2 now = heading_pitch(cam->transform().forward());
    const float per_px = look->sensitivity * body->touch_look_sensitivity * body->touch_sensitivity_scale;
    if (per_px <= 0) return;
    engine::Vec2 step{wrap(want.x - now.x) / per_px * 0.5f, -(want.y - now.y) / per_px * 0.5f};
    if (const float l = glm::length(step); l > 30) step *= 30 / l;
    const engine::Vec2 next = look_at_ + step;
    if (glm::distance(next, rest) > 150) {
      push_finger(SDL_FINGERUP, kLook, look_at_);
      look_down_ = false;
      return;
    }
    look_at_ = next;
    push_finger(SDL_FINGERMOTION, kLook, look_at_);
  }

  engine::Vec2 stick_toward(const engine::SceneObject& zombie, const engine::Camera& cam) {
    const auto* body = engine_.find_component<kit::FirstPersonController>();
    auto* nav = engine_.find_system<engine::Navigation>();
    if (!body || !nav) return {0, 0};
    const engine::Vec3 from = body->transform().position(), to = zombie.transform().position();
    if (glm::distance(from, to) < 6) return {0, 0};
    engine::Vec3 goal = to;
    if (nav->find_path(from, to, corners_) != engine::NavPathStatus::invalid)
      for (const engine::Vec3& c : corners_)
        if (glm::distance(engine::Vec2(c.x, c.z), engine::Vec2(from.x, from.z)) > 0.75f) {
          goal = c;
          break;
        }
    engine::Vec3 way = goal - from;
    way.y = 0;
    if (glm::length(way) < 1e-3f) return {0, 0};
    way = glm::normalize(way);
    const engine::Vec3 ahead = glm::normalize(engine::Vec3{cam.transform().forward().x, 0, cam.transform().forward().z});
    return {glm::dot(way, cam.transform().right()), glm::dot(way, ahead)};
  }

  std::unique_ptr<engine::platform::EventPump> pump_;
  std::vector<engine::Vec3> corners_;
  bool stick_down_ = false, look_down_ = false;
  engine::Vec2 stick_middle_{}, stick_at_{}, look_at_{};
};

TEST_F(FingerMission, IsWonByFingerEventsAlone) {
  enter({.weapon1 = "AR15", .rounds1 = 30, .ammo = {{"5.56mm Rounds", 120}}, .rank = 20}, /*mission=*/2);
  ASSERT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
  ASSERT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
  ASSERT_TRUE(tap_control("WeaponButton")) << "no WEAPON control to tap";
  for (int i = 0; i < 20; ++i) frame();
  ASSERT_EQ(in_hand_name(), "AR15");

  auto& aim = engine_.system<app::AimAssist>();
  int since_shot = 0, shots = 0;
  for (double t = 0; t < 150 && aim.target(); t += kDt) {
    const engine::SceneObject* zombie = aim.target();
    const engine::Camera* cam = engine::Camera::main(engine_);
    ASSERT_NE(cam, nullptr);
    const engine::Vec3 at = app::AimAssist::aim_point(*zombie);
    stick(stick_toward(*zombie, *cam));
    look_toward(at);
    const engine::Vec3 to = at - cam->transform().position();
    if (in_hand() && in_hand()->currentAmmo == 0 && !in_hand()->is_reloading() && tap_control("ReloadButton")) continue;
    const bool on_target = glm::dot(glm::normalize(to), cam->transform().forward()) > std::cos(glm::radians(2.0f));
    if (on_target && glm::length(to) < 25 && ++since_shot >= 6 && tap_control("FireButton")) {
      since_shot = 0;
      ++shots;
      continue;
    }
    frame();
  }
  stick({0, 0});
  frame();
  ASSERT_EQ(aim.target(), nullptr) << "zombies are left after " << shots << " shots; health " << vitals().health;
  for (int i = 0; i < 150 && !engine_.find("MissionCompleteText"); ++i) frame();
  EXPECT_NE(engine_.find("MissionCompleteText"), nullptr) << "the end panel does not say the mission was won";
  EXPECT_FALSE(engine_.system<engine::Input>().mouse_present()) << "a finger made a mouse";
  EXPECT_GT(shots, 0);
}

}  // namespace
}  // namespace road
