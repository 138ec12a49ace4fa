/*
 * Opens a path without waiting, checks through the open descriptor that it is a regular file
 * within the limit, then reads it to the end in chunks; each failure leaves through one helper
 * that sets the error and empties the text.
 */
#include "engine/persist/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {

FileRead read_regular_file(const std::string& file, long long max_size) {
  FileRead r;
  auto fail = [&](std::string why) {
    r.error = std::move(why);
    r.text.reset();
    return r;
  };
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // Copied at once, since later calls may overwrite errno.
    const int error = errno;
    r.missing = error == ENOENT;
    return fail(r.missing ? "there is no such file" : std::generic_category().message(error));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  // Asking the descriptor, not the path, means the file checked is the file read, even if the path
  // is replaced meanwhile.
  if (::fstat(fd, &info) != 0) return fail(std::generic_category().message(errno));
  if (S_ISDIR(info.st_mode)) return fail("it is a folder, not a file");
  if (!S_ISREG(info.st_mode)) return fail("it is not a regular file");
  if (info.st_size > max_size)
    return fail(std::to_string(info.st_size) + " bytes is more than the " + std::to_string(max_size) + " it may hold");
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::generic_category().message(errno));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // The file may have grown since fstat, so the limit is checked again after each chunk; text
    // passes it by at most one 16384-byte buffer.
    if (text.size() > static_cast<std::size_t>(max_size)) return fail("it grew past the " + std::to_string(max_size) + " bytes it may hold");
  }
  r.text = std::move(text);
  return r;
}

}  // namespace engine
