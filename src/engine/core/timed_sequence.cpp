#include "engine/core/timed_sequence.h"

#include "engine/core/sequence_scheduler.h"
#include "engine/util/log.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
  // A sequence that throws ends there; the frame goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    log::error(std::string("A timed sequence failed: ") + e.what());
  } catch (...) {
    log::error("A timed sequence failed");
  }
}

void Sequence::promise_type::WaitAwaiter::await_suspend(Handle h) {
  if (!self->run) return;  // a sequence awaited outside a scheduler never resumes
  self->run->scheduler->suspend_on(*self->run, h, kind, seconds, unscaled, std::move(condition));
}

}  // namespace engine
