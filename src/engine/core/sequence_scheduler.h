#pragma once
// Runs the timed sequences of all components, in the order they were started.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/timed_sequence.h"

namespace engine {

class Component;
class Time;
class SequenceScheduler;

namespace detail {
struct SequenceRun {
  SequenceScheduler* scheduler = nullptr;
  SequenceId id = 0;
  Component* owner = nullptr;
  Sequence root;
  std::coroutine_handle<> leaf;  // the innermost sequence, suspended on a wait
  int wait_kind = 0;             // 0 next frame, 1 seconds, 2 condition
  bool unscaled = false;
  double until = 0;              // clock value for waits in seconds
  std::uint64_t after_frame = 0;  // never resume in the frame that suspended
  std::function<bool()> condition;
  bool stopped = false;
};
}  // namespace detail

class SequenceScheduler {
 public:
  explicit SequenceScheduler(const Time& time) : time_(&time) {}
  ~SequenceScheduler();

  SequenceId start(Component& owner, Sequence seq);
  void stop(SequenceId id);
  void stop_owner(const Component& owner);
  bool running(SequenceId id) const;
  // Resumes every sequence whose wait is over (stage 7 of the frame).
  void resume_due();
  std::size_t count() const;
  // Ends every sequence (engine shutdown).
  void clear();

  // Used by the awaiters of timed_sequence.h.
  void suspend_on(detail::SequenceRun& run, std::coroutine_handle<> leaf, int kind, double seconds, bool unscaled,
                  std::function<bool()> condition);

 private:
  void resume(detail::SequenceRun& run);
  void finish(detail::SequenceRun& run);  // marks it stopped and lets its owner go
  void compact();

  const Time* time_;
  std::vector<std::unique_ptr<detail::SequenceRun>> runs_;
  SequenceId next_id_ = 1;
  int executing_ = 0;  // nesting depth: a sequence may start another, which runs at once
};

}  // namespace engine
