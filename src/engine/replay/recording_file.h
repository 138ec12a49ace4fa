#pragma once
// Recordings on disk, and the clock a recorded run reads.
#include <optional>
#include <string>

#include "engine/core/time.h"
#include "engine/util/clock.h"

namespace engine::replay {

// Writes the file whole: a temporary beside it, flushed, then renamed over it, so a crash
// leaves the old file or the new one, never a torn one. False with the reason in `error`.
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string& error);

// The date a run started plus the unscaled seconds it has run: the same in a recording and in
// its replay, whatever the machine's clock does meanwhile (midnight comes at the same frame).
class RunClock final : public Clock {
 public:
  RunClock(DateTime started, const Time& time) : started_(started), time_(time) {}
  DateTime now() const override;

 private:
  DateTime started_;
  const Time& time_;
};

DateTime add_seconds(const DateTime& t, long long seconds);

}  // namespace engine::replay
