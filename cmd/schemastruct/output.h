// The output stream: standard output or the -o file, written in large, checked writes.
#pragma once

#include <string>
#include <string_view>

#include "jsonschema/error.h"

namespace schemastruct {

// Collects the Go text and writes it to a file descriptor in large writes. Short writes are
// continued, EINTR retried and EAGAIN waited for; the first failure is kept and reported by
// finish(), whose text is "write NAME: reason".
class OutputStream {
 public:
  // `fd` < 0 keeps everything in memory until setTarget() names the descriptor.
  OutputStream(int fd, std::string name);

  void append(std::string_view text) {
    buffer_.append(text);
    if (fd_ >= 0 && buffer_.size() >= kFlushSize) flush();
  }
  void setTarget(int fd, std::string name);
  // Writes what is left, closes a file it was given, and returns the first failure.
  jsonschema::Error finish(bool closeFd);

  const std::string& buffered() const { return buffer_; }

  static constexpr std::size_t kFlushSize = std::size_t{1} << 20;

 private:
  void flush();

  int fd_;
  std::string name_;
  std::string buffer_;
  int firstErrno_ = 0;
};

// Creates (or truncates) the -o file, read-write, mode 0666 less the umask. The error text is
// "open PATH: reason".
jsonschema::Result<int> createOutputFile(const std::string& path);

}  // namespace schemastruct
