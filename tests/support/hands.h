#pragma once
// The player's thumbs on the mission's on-screen controls, beside the script player's one
// finger: one holds the movement stick pushed some way, the other taps controls (the fire
// button) by name. Only touches are fed; the controls do the rest.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace road {

class Hands : public engine::System, public engine::InputSource {
 public:
  static constexpr int kStickFinger = 92;
  static constexpr int kTapFinger = 93;

  explicit Hands(engine::Engine& e) : engine_(e) { e.system<engine::Input>().add_source(*this); }

  // Pushes the stick toward `push` (each axis -1..1 of the knob's travel); {0, 0} lets go.
  void stick(engine::Vec2 push) { push_ = push; }
  // Taps the middle of the active control named `name` once, if nothing covers it.
  void tap(std::string_view name) { tap_name_ = std::string(name); }
  // Taps made and refused (the control was missing or covered), for the test's messages.
  int taps_made = 0;
  int taps_refused = 0;

  void feed(engine::Input& in) override {
    feed_stick(in);
    feed_tap(in);
  }

 private:
  // The screen middle of an active control, if a touch there reaches it (or its children).
  std::optional<engine::Vec2> reachable_middle(std::string_view name) const {
    engine::SceneObject* obj = engine_.find(name);
    const auto* ui = engine_.find_system<engine::ui::UiSystem>();
    if (!obj || !ui) return std::nullopt;
    const auto* rect = obj->get_component<engine::ui::RectTransform>();
    if (!rect) return std::nullopt;
    const engine::Vec2 p = rect->screen_center();
    for (engine::SceneObject* hit = ui->hit_test(p); hit; hit = hit->parent())
      if (hit == obj) return p;
    return std::nullopt;
  }

  void feed_stick(engine::Input& in) {
    const bool want = push_.x != 0 || push_.y != 0;
    if (!want) {
      if (stick_down_) in.feed_touch(kStickFinger, engine::TouchAction::up, stick_at_);
      stick_down_ = false;
      return;
    }
    if (!stick_down_) {
      const std::optional<engine::Vec2> middle = reachable_middle("Joystick");
      if (!middle) return;
      stick_middle_ = stick_at_ = *middle;
      in.feed_touch(kStickFinger, engine::TouchAction::down, stick_at_);
      stick_down_ = true;
      return;
    }
    // The knob's travel in screen pixels: the stick's own size is a fair measure of it.
    const auto* rect = engine_.find("Joystick")->get_component<engine::ui::RectTransform>();
    const float reach = rect ? rect->screen_rect().width * 0.5f : 80;
    const engine::Vec2 to = stick_middle_ + push_ * reach;
    if (to != stick_at_) {
      stick_at_ = to;
      in.feed_touch(kStickFinger, engine::TouchAction::move, stick_at_);
    }
  }

  void feed_tap(engine::Input& in) {
    if (tap_down_) {
      in.feed_touch(kTapFinger, engine::TouchAction::up, tap_at_);
      tap_down_ = false;
      return;
    }
    if (tap_name_.empty()) return;
    const std::optional<engine::Vec2> middle = reachable_middle(tap_name_);
    tap_name_.clear();
    if (!middle) {
      ++taps_refused;
      return;
    }
    tap_at_ = *middle;
    in.feed_touch(kTapFinger, engine::TouchAction::down, tap_at_);
    tap_down_ = true;
    ++taps_made;
  }

  engine::Engine& engine_;
  engine::Vec2 push_{0, 0};
  bool stick_down_ = false;
  engine::Vec2 stick_middle_{0, 0}, stick_at_{0, 0};
  std::string tap_name_;
  bool tap_down_ = false;
  engine::Vec2 tap_at_{0, 0};
};

}  // namespace road
