// The output stream: buffering, the full-write loop, and creating the -o file.
#include "output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "system_error.h"

namespace schemastruct {
namespace {

// Linux moves at most this much in one write; asking for less keeps ssize_t in range too.
constexpr std::size_t kMaxWrite = 0x7ffff000;

// Room beyond kFlushSize, so the piece that crosses the flush mark rarely grows the buffer.
constexpr std::size_t kFlushSlack = std::size_t{1} << 16;

// Blocks until `fd` takes more bytes; returns 0 or the error number of poll.
int waitWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  for (;;) {
    if (::poll(&entry, 1, -1) >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

int writeAll(int fd, std::string_view bytes) {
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

OutputStream::OutputStream(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

void OutputStream::reserve(std::size_t total) {
  const std::size_t want = fd_ >= 0 ? std::min(total, kFlushSize + kFlushSlack) : total;
  if (want > capacity_ - size_) grow(want);
}

void OutputStream::grow(std::size_t more) {
  const std::size_t capacity = std::max(size_ + more, 2 * capacity_);
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void OutputStream::setTarget(int fd, std::string name) {
  fd_ = fd;
  name_ = std::move(name);
}

void OutputStream::flush() {
  if (firstErrno_ == 0 && size_ > 0) firstErrno_ = writeAll(fd_, buffered());
  size_ = 0;
}

void OutputStream::appendOne(std::string_view text) {
  if (text.size() < kFlushSize) {
    append(text);
    return;
  }
  flush();
  if (firstErrno_ == 0) firstErrno_ = writeAll(fd_, text);
}

jsonschema::Error OutputStream::finish(bool closeFd) {
  if (fd_ >= 0) {
    flush();
    // A failed close can be the first report of a failed write-back (NFS, quota); EINTR leaves
    // the descriptor closed on Linux, so it is not retried.
    if (closeFd && ::close(fd_) != 0 && errno != EINTR && firstErrno_ == 0) firstErrno_ = errno;
    fd_ = -1;
  }
  if (firstErrno_ == 0) return {};
  return {systemErrorText("write", name_, firstErrno_)};
}

jsonschema::Result<int> createOutputFile(const std::string& path) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, {}};
    if (errno != EINTR) return {-1, {systemErrorText("open", path, errno)}};
  }
}

}  // namespace schemastruct
