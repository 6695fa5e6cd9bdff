// The output side on POSIX systems: the standard streams, creating the output file, the
// full-write loop and closing.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>

#include "base/error_text.h"
#include "platform/platform.h"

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

std::span<const char* const> startProcess(int argc, char** argv) {
#if defined(__GLIBC__)
  // glibc raises its mapping threshold to the size of each large block given back, after which
  // such blocks come from the heap and stay resident when freed: the reader's scratch would then
  // add to the peak of the struct building that follows. A fixed threshold gives them back.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  return {argv, static_cast<std::size_t>(argc)};
}

FileHandle standardOutput() { return STDOUT_FILENO; }
FileHandle standardError() { return STDERR_FILENO; }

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

base::Result<FileHandle> createOutputFile(const std::string& path) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, {}};
    if (errno != EINTR) return {kNoFile, {base::systemErrorText("open", path, errno)}};
  }
}

}  // namespace platform
