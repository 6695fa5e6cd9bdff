// Descriptors on POSIX systems and under WASI: the standard streams, reading to the end, the
// full-write loop and closing.
#include "platform/descriptor-posix.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/platform.h"
#include "platform/read_to_end.h"

namespace platform {
namespace {

// Linux moves at most this much in one write; asking for less keeps ssize_t in range too.
constexpr std::size_t kMaxWrite = 0x7ffff000;

// Blocks until `fd` takes more bytes; returns 0 or the error number of poll.
int waitWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  for (;;) {
    if (::poll(&entry, 1, -1) >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

int descriptorOf(FileHandle file) { return static_cast<int>(file); }

}  // namespace

int posix::readDescriptorToEnd(int fd, std::size_t sizeHint, std::string_view& bytes) {
  return readToEnd(sizeHint, bytes, [fd](char* into, std::size_t room) -> long {
    for (;;) {
      const ssize_t got = ::read(fd, into, room);
      if (got >= 0) return static_cast<long>(got);
      if (errno != EINTR) return -errno;
    }
  });
}

FileHandle standardOutput() { return STDOUT_FILENO; }
FileHandle standardError() { return STDERR_FILENO; }

// Only async-signal-safe calls: the POSIX family writes its input-fault line from a handler.
int writeAll(FileHandle file, std::string_view bytes) {
  const int fd = descriptorOf(file);
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t wrote = ::write(fd, at, std::min(left, kMaxWrite));
    if (wrote > 0) {
      at += wrote;
      left -= static_cast<std::size_t>(wrote);
    } else if (wrote == 0) {
      return EIO;  // no progress and no error number: stop rather than spin
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Standard output may have been left non-blocking by whoever set it up.
      if (const int err = waitWritable(fd)) return err;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int closeFile(FileHandle file) {
  // EINTR leaves the descriptor closed on Linux, so it is not retried, nor is it a failure.
  if (::close(descriptorOf(file)) != 0 && errno != EINTR) return errno;
  return 0;
}

}  // namespace platform
