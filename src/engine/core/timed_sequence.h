#pragma once
// Timed sequences: C++20 coroutines that wait in game time.
//
//   Sequence Door::open() {
//     co_await wait_seconds(1.0);          // scaled game seconds; stands still at time scale 0
//     co_await next_frame();               // resumes in the next frame
//     co_await wait_until([&] { return ready; });  // checked once a frame
//     co_await close();                    // runs another sequence to its end
//   }
//
// A sequence belongs to the component that started it (Component::start_sequence) and is
// resumed by the engine after the frame's steps. Its frame is destroyed when it ends, when its
// object is deactivated or destroyed, or when it is stopped; locals must not outlive that.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using SequenceId = std::uint64_t;

struct WaitSeconds {
  double seconds = 0;
  bool unscaled = false;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

// Waits `seconds` of scaled game time (at least until the next frame).
inline WaitSeconds wait_seconds(double seconds) { return {seconds, false}; }
// Waits `seconds` of real time, for panels that move while the game is frozen.
inline WaitSeconds wait_seconds_unscaled(double seconds) { return {seconds, true}; }
inline NextFrame next_frame() { return {}; }
// Resumes in the first later frame in which `condition` holds.
inline WaitUntil wait_until(std::function<bool()> condition) { return {std::move(condition)}; }

namespace detail {
struct SequenceRun;  // the scheduler's record of one running top-level sequence
}

class [[nodiscard]] Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    detail::SequenceRun* run = nullptr;
    std::coroutine_handle<> continuation;

    Sequence get_return_object() { return Sequence{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        if (auto c = h.promise().continuation) return c;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct WaitAwaiter {
      promise_type* self;
      int kind;
      double seconds;
      bool unscaled;
      std::function<bool()> condition;
      bool await_ready() noexcept { return false; }
      void await_suspend(Handle h);
      void await_resume() noexcept {}
    };
    WaitAwaiter await_transform(WaitSeconds w) { return {this, 1, w.seconds, w.unscaled, {}}; }
    WaitAwaiter await_transform(NextFrame) { return {this, 0, 0, false, {}}; }
    WaitAwaiter await_transform(WaitUntil w) { return {this, 2, 0, false, std::move(w.condition)}; }

    struct ChildAwaiter {
      Handle child;
      bool await_ready() noexcept { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        child.promise().run = parent.promise().run;
        child.promise().continuation = parent;
        return child;
      }
      void await_resume() noexcept {}
    };
    ChildAwaiter await_transform(Sequence& s) { return {s.handle_}; }
    ChildAwaiter await_transform(Sequence&& s) { return {s.handle_}; }
  };

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace engine
