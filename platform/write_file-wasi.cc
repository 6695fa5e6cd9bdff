// The output side under WASI: the standard streams, creating the output file, the full-write
// loop and closing. The runtime gives no signals, so no call is interrupted.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/error_text.h"
#include "platform/platform.h"
#include "platform/wasi.h"

namespace platform {
namespace {

// A bound on one write that keeps ssize_t in range, as on Linux.
constexpr std::size_t kMaxWrite = 0x7ffff000;

int descriptorOf(FileHandle file) { return static_cast<int>(file); }

}  // namespace

std::span<const char* const> startProcess(int argc, char** argv) {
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
    } else if (errno == EAGAIN) {
      // A runtime may hand over a non-blocking stream; wait until it takes more.
      pollfd entry{fd, POLLOUT, 0};
      if (::poll(&entry, 1, -1) < 0) return errno;
    } else {
      return errno;
    }
  }
  return 0;
}

int closeFile(FileHandle file) {
  if (::close(descriptorOf(file)) != 0) return errno;
  return 0;
}

base::Result<FileHandle> createOutputFile(const std::string& path) {
  // Read and write, as on Linux: a FIFO then opens without waiting for a reader.
  const int fd = wasi::openPath(path, O_RDWR | O_CREAT | O_TRUNC);
  if (fd < 0) return {kNoFile, {base::systemErrorText("open", path, errno)}};
  return {fd, {}};
}

}  // namespace platform
