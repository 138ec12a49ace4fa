/*
 * Puts a byte string on disk with POSIX calls and works out calendar dates for a run's clock. The
 * writer reports failure through its return value and an error text, and removes the temporary it
 * created. The date half keeps nothing between calls: RunClock::now() floors the run's unscaled
 * time to whole seconds, and add_seconds() carries them into the date.
 */
#include "engine/replay/recording_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace engine::replay {

bool write_file_atomically(const std::string& path, const std::string& bytes, std::string& error) {
  // The process id keeps two processes saving to the same path from writing into one temporary.
  const std::string temporary = path + ".writing-" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = std::string("cannot create ") + temporary + ": " + std::strerror(errno);
    return false;
  }
  // The message is built first because close and unlink may overwrite errno.
  auto fail = [&](const char* what) {
    error = std::string(what) + " " + temporary + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  };
  std::size_t done = 0;
  // write may take only part of the bytes, so the loop resumes at done; a call interrupted by a
  // signal is simply repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write");
    done += static_cast<std::size_t>(n);
  }
  // Flushing has to come before the rename, or a crash could leave the final name on data that
  // never reached the disk.
  if (::fsync(fd) != 0) return fail("cannot flush");
  // This failure does not go through fail(), which would close the descriptor a second time.
  if (::close(fd) != 0) {
    error = std::string("cannot close ") + temporary + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = std::string("cannot put ") + path + " in place: " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

DateTime add_seconds(const DateTime& t, long long seconds) {
  using namespace std::chrono;
  const sys_days day = year{t.year} / month{static_cast<unsigned>(t.month)} / static_cast<unsigned>(t.day);
  const sys_seconds at = day + hours{t.hour} + minutes{t.minute} + std::chrono::seconds{t.second} + std::chrono::seconds{seconds};
  // Flooring to days splits the sum into a date and a time of day: 31 December 23:59:30 plus 45
  // seconds gives 1 January 00:00:15.
  const sys_days new_day = floor<days>(at);
  const year_month_day ymd{new_day};
  const hh_mm_ss<std::chrono::seconds> clock{at - new_day};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())), static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count())};
}

DateTime RunClock::now() const { return add_seconds(started_, static_cast<long long>(std::floor(time_.unscaled_now()))); }

}  // namespace engine::replay
