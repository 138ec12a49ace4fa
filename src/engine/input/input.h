#pragma once
// The frame's input snapshot: touches, keys, the pointer (mouse) and the scroll axis.
//
// Coordinates are screen pixels with the origin at the bottom-left corner, x to the right and
// y up, like the interface's canvas units. (A window backend whose events count from the top
// flips y before feeding.)
//
// Backends feed raw events between frames (feed_*); input_stage() turns them into this frame's
// snapshot. Sources registered with add_source() (the script player, a window backend) are asked
// to feed at the very start of input_stage(), so what they feed counts in the same frame.
// A key, button or touch changes state at most once per frame: a press and release that arrive
// before one frame show as "went down" in that frame and "went up" in the next, so no tap is
// lost.
//
// On a desktop the mouse stands in for one touch (mouse_as_touch): while its left button is
// held there is a touch with id kMouseTouchId, marked from_mouse. Real touches keep the ids the
// backend gives them (backends number fingers from 0, below kMouseTouchId); the first real touch
// also moves the pointer and holds its button 0, so code that reads the pointer works on a
// phone. Only a backend's own mouse events (feed_pointer_*) make mouse_present() true.
//
// A game that turns its view with the mouse asks for the pointer to be captured
// (set_pointer_capture). While it is captured (asked for, and a mouse is there) the window hides
// and holds the cursor and feeds relative motion (feed_pointer_motion), which the "Mouse X" and
// "Mouse Y" axes read; the mouse then stands in for no touch and the interface ignores it, so
// its buttons only act as buttons (fire, aim).
//
// The window losing focus (a phone sent to the background) is fed as feed_focus(false): every
// key, button and touch lets go, and focus_lost() is true in the next frame.
#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/key.h"

namespace engine {

enum class TouchPhase { began, moved, stationary, ended, canceled };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::began;
  Vec2 position{0, 0};        // [Units: px]
  Vec2 delta{0, 0};           // [Units: px] movement since the previous frame (0 when it began)
  Vec2 start_position{0, 0};  // [Units: px] where it began
  bool from_mouse = false;    // the mouse standing in for a finger
};

// What a backend reports about one finger.
enum class TouchAction { down, move, up, cancel };

// One fed event, as the input system queues it: what a recording keeps of a frame's input.
struct InputEvent {
  enum class Kind : std::uint8_t { key, button, move, scroll, touch, motion, focus };
  static constexpr int kKinds = 7;
  Kind kind = Kind::key;
  int code = 0;          // key code, button, touch id
  bool down = false;     // key / button / focus state
  TouchAction action = TouchAction::down;
  Vec2 position{0, 0};   // pointer or finger position, or relative motion
  float amount = 0;      // scroll notches
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class Input;

// Something that feeds input at the start of each frame's sampling.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void feed(Input& input) = 0;
  // True while this source alone plays the game (a script, a replay): the window's own mouse,
  // keys and fingers are then not fed, so a pointer resting over the window is no second hand.
  virtual bool drives_alone() const { return false; }
};

// Sees every frame's input exactly as it is sampled, whoever fed it (a recording).
class InputTap {
 public:
  virtual ~InputTap() = default;
  virtual void sampled(const std::vector<InputEvent>& events) = 0;
};

class Input : public System {
 public:
  static constexpr int kMouseTouchId = 1000;    // the touch the mouse stands in for
  static constexpr int kMousePointerId = -1;    // the mouse's pointer id in UI events
  static constexpr int kPointerButtons = 3;     // 0 left, 1 right, 2 middle

  explicit Input(Engine& engine);
  void input_stage() override;

  // --- keys ---
  bool key(Key k) const;        // held
  bool key_down(Key k) const;   // went down this frame
  bool key_up(Key k) const;     // went up this frame
  bool any_key() const;
  bool any_key_down() const;

  // --- touches: fingers down this frame, including those that ended this frame ---
  const std::vector<Touch>& touches() const { return touches_; }
  int touch_count() const { return static_cast<int>(touches_.size()); }
  const Touch* touch(int index) const;        // by position in the list; null when out of range
  const Touch* touch_by_id(int id) const;

  // --- pointer ---
  Vec2 pointer_position() const { return pointer_; }  // [Units: px]
  Vec2 pointer_delta() const { return pointer_delta_; }
  bool pointer_button(int b) const;        // held
  bool pointer_button_down(int b) const;   // went down this frame
  bool pointer_button_up(int b) const;     // went up this frame
  // A mouse has reported itself (moved or clicked); false on a phone and headless.
  bool mouse_present() const { return mouse_present_; }

  // Named axes:
  //   "Mouse ScrollWheel"  scroll this frame, 0.1 per wheel notch, up positive (0 on a phone)
  //   "Mouse X", "Mouse Y" pointer movement this frame, 0.1 per pixel
  //   "Horizontal"         −1 / 0 / 1 from A/D and the left/right arrows
  //   "Vertical"           −1 / 0 / 1 from S/W and the down/up arrows
  // Unknown names read 0.
  float axis(std::string_view name) const;
  // Relative mouse motion this frame while captured. [Units: px, y up]
  Vec2 pointer_motion() const { return motion_; }

  bool mouse_as_touch = true;

  // --- pointer capture (mouse look) ---
  void set_pointer_capture(bool wanted) { capture_wanted_ = wanted; }
  bool pointer_capture_wanted() const { return capture_wanted_; }
  bool pointer_captured() const { return capture_wanted_ && mouse_present_; }

  // --- focus ---
  bool has_focus() const { return focus_; }
  bool focus_lost() const { return focus_lost_; }  // the window lost focus since the last frame

  // --- feeding (backends, scripts) ---
  void feed_key(Key k, bool down);
  void feed_pointer_move(Vec2 position);
  void feed_pointer_button(int button, bool down);
  void feed_scroll(float notches);
  void feed_touch(int id, TouchAction action, Vec2 position);
  // Relative motion of a captured mouse. [Units: px, y up]
  void feed_pointer_motion(Vec2 delta);
  // The window gained or lost focus; losing it lets go of everything (release_all).
  void feed_focus(bool has_focus);
  // Lets go of every key, button and touch (the window lost focus): they go up next frame.
  void release_all();

  // An event as a recording holds it (checked: one that names no key, button or phase is dropped).
  void feed_event(const InputEvent& e);

  void add_source(InputSource& s);
  void remove_source(InputSource& s);
  // True while a source plays the game alone (see InputSource::drives_alone); the window then
  // feeds nothing of its own devices.
  bool devices_muted() const;

  // The tap sees each frame's events once the sources have fed; null for none.
  void set_tap(InputTap* tap) { tap_ = tap; }

 private:
  using EventKind = InputEvent::Kind;
  using Event = InputEvent;
  struct Finger {
    int id = 0;
    Vec2 position{0, 0};
    Vec2 start{0, 0};
    Vec2 last_frame{0, 0};
    bool began = false;     // landed this frame
    bool lifted = false;    // left the glass this frame (reported once, then dropped)
    bool canceled = false;
    bool from_mouse = false;
  };

  void apply_events();
  void emulate_touch_from_mouse();
  void drive_pointer_from_touch();
  void build_touches();
  Finger* finger(int id);
  bool finger_event(const Event& e);  // false: must wait for the next frame

  Engine& engine_;
  std::vector<InputSource*> sources_;
  InputTap* tap_ = nullptr;
  std::vector<Event> queue_;
  std::vector<Event> deferred_;

  std::bitset<kKeyCodeLimit> held_, down_, up_;
  std::array<bool, kPointerButtons> mouse_held_{}, mouse_down_{}, mouse_up_{};  // the mouse itself
  std::array<bool, kPointerButtons> button_held_{}, button_down_{}, button_up_{};  // mouse or finger
  Vec2 pointer_{0, 0};
  Vec2 pointer_last_frame_{0, 0};
  Vec2 pointer_delta_{0, 0};
  bool mouse_present_ = false;
  float scroll_ = 0;
  Vec2 motion_{0, 0};
  bool capture_wanted_ = false;
  bool focus_ = true;
  bool focus_lost_ = false;

  std::vector<Finger> fingers_;   // in landing order
  std::vector<Touch> touches_;
  int pointer_finger_ = -1;       // id of the real touch that drives the pointer, -1 none
  bool pointer_finger_active_ = false;
};

}  // namespace engine
