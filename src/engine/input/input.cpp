/*
 * Turns raw input events into one consistent snapshot per frame. The feed functions only append to
 * a queue; input_stage() lets the sources add theirs, shows the queue to the tap, clears last
 * frame's edges and applies the events. It then derives the mouse's touch, the pointer and
 * buttons, and finally the touch list, each step reading what the one before it left. The queries
 * read that snapshot, so an event fed between frames is not visible until the next input_stage().
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

Input::Input(Engine& engine) : engine_(engine) {}

// ---------------------------------------------------------------------------------------------
// Feeding

void Input::feed_key(Key k, bool down) {
  const int code = static_cast<int>(k);
  // The code later indexes the key bitsets unchecked, so anything outside their range is dropped
  // here.
  if (code <= 0 || code >= kKeyCodeLimit) return;
  if (k == Key::mouse0 || k == Key::mouse1 || k == Key::mouse2) {
    // Mouse keys become button events; key(), key_down() and key_up() send them back to the button
    // state. The subtraction relies on the three mouse keys having consecutive codes.
    feed_pointer_button(code - static_cast<int>(Key::mouse0), down);
    return;
  }
  Event e;
  e.kind = EventKind::key;
  e.code = code;
  e.down = down;
  queue_.push_back(e);
}

void Input::feed_pointer_move(Vec2 position) {
  Event e;
  e.kind = EventKind::move;
  e.position = position;
  queue_.push_back(e);
}

void Input::feed_pointer_button(int button, bool down) {
  if (button < 0 || button >= kPointerButtons) return;
  Event e;
  e.kind = EventKind::button;
  e.code = button;
  e.down = down;
  queue_.push_back(e);
}

void Input::feed_scroll(float notches) {
  Event e;
  e.kind = EventKind::scroll;
  e.amount = notches;
  queue_.push_back(e);
}

void Input::feed_touch(int id, TouchAction action, Vec2 position) {
  Event e;
  e.kind = EventKind::touch;
  e.code = id;
  e.action = action;
  e.position = position;
  queue_.push_back(e);
}

void Input::feed_pointer_motion(Vec2 delta) {
  Event e;
  e.kind = EventKind::motion;
  e.position = delta;
  queue_.push_back(e);
}

void Input::feed_focus(bool has_focus) {
  // The releases are queued ahead of the focus event and are therefore applied no later than it.
  if (!has_focus) release_all();
  Event e;
  e.kind = EventKind::focus;
  e.down = has_focus;
  queue_.push_back(e);
}

void Input::release_all() {
  for (int code = 1; code < kKeyCodeLimit; ++code)
    if (held_[static_cast<std::size_t>(code)]) feed_key(static_cast<Key>(code), false);
  for (int b = 0; b < kPointerButtons; ++b)
    if (mouse_held_[static_cast<std::size_t>(b)]) feed_pointer_button(b, false);
  // The mouse's own touch is left out because it ends when the release of button 0 is applied.
  // Feeding only appends to queue_, so fingers_ does not change under this loop.
  for (const Finger& f : fingers_)
    if (!f.lifted && !f.from_mouse) feed_touch(f.id, TouchAction::cancel, f.position);
}

// Recorded events skip the other feed functions, so the ranges that apply_events() relies on for
// indexing are checked again here. Mouse keys need no translation, since the tap sees them after
// feed_key() has made them button events.
void Input::feed_event(const InputEvent& e) {
  switch (e.kind) {
    case EventKind::key:
      if (e.code <= 0 || e.code >= kKeyCodeLimit) return;
      break;
    case EventKind::button:
      if (e.code < 0 || e.code >= kPointerButtons) return;
      break;
    case EventKind::touch:
      if (static_cast<int>(e.action) < 0 || static_cast<int>(e.action) > static_cast<int>(TouchAction::cancel)) return;
      break;
    case EventKind::move:
    case EventKind::scroll:
    case EventKind::motion:
    case EventKind::focus:
      break;
    default:
      return;
  }
  queue_.push_back(e);
}

bool Input::devices_muted() const {
  return std::any_of(sources_.begin(), sources_.end(), [](const InputSource* s) { return s->drives_alone(); });
}

// Sources are kept as plain pointers and not owned, so one must be removed before it is destroyed.
// Adding it twice has no effect; otherwise it would feed its events twice a frame.
void Input::add_source(InputSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void Input::remove_source(InputSource& s) { std::erase(sources_, &s); }

// ---------------------------------------------------------------------------------------------
// Sampling

void Input::input_stage() {
  // Iterates over a copy, so a source may add or remove sources from within feed() without
  // invalidating the loop. Such a change takes effect next frame.
  const auto sources = sources_;
  for (InputSource* s : sources) s->feed(*this);
  // Events deferred from an earlier frame are not shown again; the tap saw them when they were
  // first queued.
  if (tap_) tap_->sampled(queue_);

  down_.reset();
  up_.reset();
  mouse_down_.fill(false);
  mouse_up_.fill(false);
  scroll_ = 0;
  motion_ = {0, 0};
  focus_lost_ = false;
  pointer_last_frame_ = pointer_;
  // Lifted fingers were reported as ended last frame. They go before the events are applied, so a
  // deferred landing with the same id can start a fresh finger.
  std::erase_if(fingers_, [](const Finger& f) { return f.lifted; });
  for (Finger& f : fingers_) {
    f.began = false;
    f.last_frame = f.position;
  }

  apply_events();
  emulate_touch_from_mouse();
  drive_pointer_from_touch();
  // Comes after the touch step, because a finger may have moved the pointer too.
  pointer_delta_ = pointer_ - pointer_last_frame_;
  build_touches();
}

Input::Finger* Input::finger(int id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

bool Input::finger_event(const Event& e) {
  Finger* f = finger(e.code);
  switch (e.action) {
    case TouchAction::down:
      // Returning false makes apply_events() keep this event, and all that follow it, for the next
      // frame.
      if (f && f->lifted) return false;  // lifted this frame: land again next frame
      if (f) {
        // A second landing of a finger that is already down counts as a move.
        f->position = e.position;
      } else {
        Finger n;
        n.id = e.code;
        n.position = n.start = n.last_frame = e.position;
        n.began = true;
        fingers_.push_back(n);
      }
      return true;
    case TouchAction::move:
      if (f && !f->lifted) f->position = e.position;
      return true;
    case TouchAction::up:
    case TouchAction::cancel:
      if (!f || f->lifted) return true;
      // For a down and up fed together, frame 1 reports began and holds the up back, frame 2
      // reports ended, and frame 3 drops the finger.
      if (f->began) return false;  // landed this frame: lift next frame, so the tap is seen
      f->position = e.position;
      f->lifted = true;
      f->canceled = e.action == TouchAction::cancel;
      return true;
  }
  return true;
}

void Input::apply_events() {
  std::vector<Event> events;
  // Leaves deferred_ empty to be refilled below. Events held back earlier go ahead of the new
  // ones, which keeps the order of arrival.
  events.swap(deferred_);
  events.insert(events.end(), queue_.begin(), queue_.end());
  queue_.clear();

  std::bitset<kKeyCodeLimit> key_changed;
  std::array<bool, kPointerButtons> button_changed{};
  bool deferring = false;  // once one event waits, every later one waits too, to keep order
  for (const Event& e : events) {
    if (deferring) {
      deferred_.push_back(e);
      continue;
    }
    switch (e.kind) {
      case EventKind::key: {
        const auto code = static_cast<std::size_t>(e.code);
        // Repeated presses of a held key change nothing and do not count as its one change for the
        // frame.
        if (held_[code] == e.down) break;
        // Down, up, down of one key in a single frame is spread over three: the first down now,
        // the up next frame, the last down in the frame after. This also keeps a key from being in
        // down_ and up_ at once.
        if (key_changed[code]) {
          deferring = true;
          deferred_.push_back(e);
          break;
        }
        held_[code] = e.down;
        (e.down ? down_ : up_)[code] = true;
        key_changed[code] = true;
        break;
      }
      case EventKind::button: {
        const auto b = static_cast<std::size_t>(e.code);
        mouse_present_ = true;
        if (mouse_held_[b] == e.down) break;
        if (button_changed[b]) {
          deferring = true;
          deferred_.push_back(e);
          break;
        }
        mouse_held_[b] = e.down;
        (e.down ? mouse_down_ : mouse_up_)[b] = true;
        button_changed[b] = true;
        break;
      }
      case EventKind::move:
        mouse_present_ = true;
        // The last position wins, whereas scroll and relative motion add up over the frame.
        pointer_ = e.position;
        break;
      case EventKind::scroll:
        scroll_ += e.amount;
        break;
      case EventKind::motion:
        mouse_present_ = true;
        motion_ += e.position;
        break;
      case EventKind::focus:
        if (focus_ && !e.down) focus_lost_ = true;
        focus_ = e.down;
        break;
      case EventKind::touch:
        if (!finger_event(e)) {
          deferring = true;
          deferred_.push_back(e);
        }
        break;
    }
  }
}

void Input::emulate_touch_from_mouse() {
  Finger* f = finger(kMouseTouchId);
  // A captured mouse turns the view; it touches nothing.
  if (!mouse_as_touch || pointer_captured()) {
    // Capture that begins during a mouse touch ends that touch. It does not come back when capture
    // stops, since a new one needs a fresh press.
    if (f && !f->lifted) f->lifted = true;
    return;
  }
  if (mouse_down_[0] && !f) {
    Finger n;
    n.id = kMouseTouchId;
    n.position = n.start = n.last_frame = pointer_;
    n.began = true;
    n.from_mouse = true;
    fingers_.push_back(n);
  } else if (f && !f->lifted) {
    // Updated before the lift, so the ended touch carries the final pointer position.
    f->position = pointer_;
    if (mouse_up_[0]) f->lifted = true;
  }
}

void Input::drive_pointer_from_touch() {
  // Only a finger landing while no other drives the pointer is chosen; one already down does not
  // take over when the driver lifts.
  if (pointer_finger_ < 0)
    for (const Finger& f : fingers_)
      if (!f.from_mouse && f.began) {
        pointer_finger_ = f.id;
        break;
      }
  bool finger_held = false;
  if (pointer_finger_ >= 0 || pointer_finger_active_) {
    const Finger* f = finger(pointer_finger_);
    if (f) {
      pointer_ = f->position;
      finger_held = !f->lifted;
    }
    if (!f || f->lifted) pointer_finger_ = -1;
  }
  pointer_finger_active_ = finger_held;

  for (std::size_t b = 0; b < static_cast<std::size_t>(kPointerButtons); ++b) {
    // Edges come from the merged state of mouse and finger, not from events. If the mouse holds
    // button 0 while a finger lands and lifts, the button stays held and reports neither down nor
    // up.
    const bool was = button_held_[b];
    // A finger holds the first button as the mouse would, but not while the mouse is captured:
    // then the buttons are the mouse's own (fire, aim), and a thumb on the stick must not fire.
    const bool now = mouse_held_[b] || (b == 0 && finger_held && !pointer_captured());
    button_held_[b] = now;
    button_down_[b] = !was && now;
    button_up_[b] = was && !now;
  }
}

void Input::build_touches() {
  touches_.clear();
  for (const Finger& f : fingers_) {
    Touch t;
    t.id = f.id;
    t.position = f.position;
    t.start_position = f.start;
    t.from_mouse = f.from_mouse;
    // A finger that lands at (10, 10) and moves to (14, 10) in the same frame reports delta 0,
    // though position and start_position already differ by 4 px. The next delta counts from (14,
    // 10).
    t.delta = f.began ? Vec2{0, 0} : f.position - f.last_frame;
    if (f.began)
      t.phase = TouchPhase::began;
    else if (f.lifted)
      t.phase = f.canceled ? TouchPhase::canceled : TouchPhase::ended;
    else if (t.delta.x != 0 || t.delta.y != 0)
      t.phase = TouchPhase::moved;
    else
      t.phase = TouchPhase::stationary;
    touches_.push_back(t);
  }
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {
int mouse_key_button(Key k) {
  switch (k) {
    case Key::mouse0: return 0;
    case Key::mouse1: return 1;
    case Key::mouse2: return 2;
    default: return -1;
  }
}
bool valid(Key k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < kKeyCodeLimit; }
}  // namespace

bool Input::key(Key k) const {
  if (int b = mouse_key_button(k); b >= 0) return pointer_button(b);
  return valid(k) && held_[static_cast<std::size_t>(k)];
}

bool Input::key_down(Key k) const {
  if (int b = mouse_key_button(k); b >= 0) return pointer_button_down(b);
  return valid(k) && down_[static_cast<std::size_t>(k)];
}

bool Input::key_up(Key k) const {
  if (int b = mouse_key_button(k); b >= 0) return pointer_button_up(b);
  return valid(k) && up_[static_cast<std::size_t>(k)];
}

// A finger holding button 0 counts as a key here, so "press any key" also answers to a tap.
bool Input::any_key() const { return held_.any() || pointer_button(0) || pointer_button(1) || pointer_button(2); }

bool Input::any_key_down() const {
  return down_.any() || pointer_button_down(0) || pointer_button_down(1) || pointer_button_down(2);
}

// The pointer refers into touches_, which is rebuilt each frame, so it must not be kept past the
// next input_stage().
const Touch* Input::touch(int index) const {
  if (index < 0 || index >= touch_count()) return nullptr;
  return &touches_[static_cast<std::size_t>(index)];
}

const Touch* Input::touch_by_id(int id) const {
  for (const Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

bool Input::pointer_button(int b) const {
  return b >= 0 && b < kPointerButtons && button_held_[static_cast<std::size_t>(b)];
}
bool Input::pointer_button_down(int b) const {
  return b >= 0 && b < kPointerButtons && button_down_[static_cast<std::size_t>(b)];
}
bool Input::pointer_button_up(int b) const {
  return b >= 0 && b < kPointerButtons && button_up_[static_cast<std::size_t>(b)];
}

float Input::axis(std::string_view name) const {
  if (name == "Mouse ScrollWheel") return scroll_ * 0.1f;
  // A captured mouse moves by its motion only; a position it reports then (its first one) is no
  // movement of the hand.
  if (name == "Mouse X") return ((pointer_captured() ? 0 : pointer_delta_.x) + motion_.x) * 0.1f;
  if (name == "Mouse Y") return ((pointer_captured() ? 0 : pointer_delta_.y) + motion_.y) * 0.1f;
  // Opposite keys cancel: A and D together give 1 - 1 = 0. Two keys for the same direction, such
  // as D and right arrow, still give 1.
  auto pair = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
    return static_cast<float>((key(pos1) || key(pos2)) ? 1 : 0) - static_cast<float>((key(neg1) || key(neg2)) ? 1 : 0);
  };
  if (name == "Horizontal") return pair(Key::a, Key::left, Key::d, Key::right);
  if (name == "Vertical") return pair(Key::s, Key::down, Key::w, Key::up);
  return 0;
}

}  // namespace engine
