/*
 * Drives coroutines from wait to wait. start runs a sequence at once to its first wait, suspend_on
 * records what it waits for, and resume_due, called once a frame, resumes those whose wait is
 * over. Ending a run takes two steps: finish marks it stopped and releases its owner, while its
 * coroutine is dropped only when no sequence is executing, since a sequence may stop itself.
 * compact later erases the stopped runs.
 */
#include "engine/core/sequence_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/util/prefetch.h"

namespace engine {

SequenceScheduler::~SequenceScheduler() = default;

SequenceId SequenceScheduler::start(Component& owner, Sequence seq) {
  // Ids count up from 1, so 0 can mean that nothing was started.
  if (!seq.valid() || seq.done()) return 0;
  auto run = std::make_unique<detail::SequenceRun>();
  run->scheduler = this;
  run->id = next_id_++;
  run->owner = &owner;
  ++owner.running_sequences_;
  run->root = std::move(seq);
  run->root.handle().promise().run = run.get();
  run->leaf = run->root.handle();
  // The run lives on the heap, so this reference holds even if the sequence starts others and
  // runs_ grows. A run that ends at once stays in runs_ until compact, so its id can still be
  // read.
  detail::SequenceRun& r = *run;
  runs_.push_back(std::move(run));
  resume(r);  // runs at once, up to its first wait
  return r.id;
}

void SequenceScheduler::suspend_on(detail::SequenceRun& run, std::coroutine_handle<> leaf, int kind, double seconds,
                                   bool unscaled, std::function<bool()> condition) {
  run.leaf = leaf;
  run.wait_kind = kind;
  run.unscaled = unscaled;
  run.until = (unscaled ? time_->unscaled_now() : time_->now()) + seconds;
  run.after_frame = time_->frame();
  run.condition = std::move(condition);
}

void SequenceScheduler::resume(detail::SequenceRun& run) {
  ++executing_;
  run.leaf.resume();
  --executing_;
  // A sequence that stopped itself is already finished, but its coroutine could not be dropped
  // while it ran. In a nested resume it still cannot, and compact does it later.
  if (run.stopped || run.root.done()) {
    finish(run);
    if (executing_ == 0) run.root = Sequence{};
  }
}

void SequenceScheduler::finish(detail::SequenceRun& run) {
  // Keeps the owner's count from being lowered twice for one run.
  if (run.stopped) return;
  run.stopped = true;
  if (run.owner) --run.owner->running_sequences_;
  run.owner = nullptr;
}

void SequenceScheduler::stop(SequenceId id) {
  for (auto& r : runs_)
    if (r->id == id && !r->stopped) {
      finish(*r);
      if (executing_ == 0) r->root = Sequence{};
    }
}

void SequenceScheduler::stop_owner(const Component& owner) {
  // Most components own no sequence; deactivating a large scene should not search for them.
  if (owner.running_sequences_ == 0) return;
  for (auto& r : runs_)
    if (r->owner == &owner && !r->stopped) {
      finish(*r);
      if (executing_ == 0) r->root = Sequence{};
      // finish has just lowered this count, so the search ends at the owner's last live run.
      if (owner.running_sequences_ == 0) return;
    }
}

bool SequenceScheduler::running(SequenceId id) const {
  return std::any_of(runs_.begin(), runs_.end(), [&](const auto& r) { return r->id == id && !r->stopped; });
}

std::size_t SequenceScheduler::count() const {
  return static_cast<std::size_t>(std::count_if(runs_.begin(), runs_.end(), [](const auto& r) { return !r->stopped; }));
}

void SequenceScheduler::resume_due() {
  const std::uint64_t frame = time_->frame();
  // Sequences started while this runs wait for the next frame's turn.
  const std::size_t n = runs_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kPrefetchItems < n) prefetch(runs_[i + kPrefetchItems].get());
    detail::SequenceRun& r = *runs_[i];
    // A sequence suspended in frame 10 is first looked at in frame 11, even for a wait of 0
    // seconds.
    if (r.stopped || frame <= r.after_frame) continue;
    bool due = false;
    switch (r.wait_kind) {
      case 0: due = true; break;
      // The tolerance absorbs the rounding of summed frame times (ten 0.1 s frames make 1 s).
      case 1: due = (r.unscaled ? time_->unscaled_now() : time_->now()) >= r.until - 1e-9; break;
      default: due = !r.condition || r.condition(); break;
    }
    // Checked again because the condition itself may have stopped this sequence.
    if (due && !r.stopped) resume(r);
  }
  compact();
}

// Called from inside a sequence, this only marks the runs; a later compact removes them.
void SequenceScheduler::clear() {
  for (auto& r : runs_) finish(*r);
  compact();
}

void SequenceScheduler::compact() {
  if (executing_ != 0) return;
  // Coroutines are let go before the erase, so whatever their release runs finds runs_ whole.
  for (auto& r : runs_)
    if (r->stopped) r->root = Sequence{};
  std::erase_if(runs_, [](const auto& r) { return r->stopped; });
}

}  // namespace engine
