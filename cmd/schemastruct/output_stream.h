// The output stream: standard output or the -o file, written in large, checked writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/platform.h"

namespace schemastruct {

// Collects the Go text and writes it to a file in large writes. The first failure is kept and
// reported by finish(), whose text is "write NAME: reason". After a failure nothing more is
// written.
class OutputStream {
 public:
  // platform::kNoFile keeps everything in memory until setTarget() names the file.
  OutputStream(platform::FileHandle file, std::string name);
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // Appends the pieces in order; writes the buffer out once it holds kFlushSize bytes or more.
  template <class... Texts>
  void append(const Texts&... texts) {
    const std::size_t total = (std::string_view(texts).size() + ...);
    if (total >= kFlushSize && file_ != platform::kNoFile) [[unlikely]] {
      (appendOne(std::string_view(texts)), ...);
      return;
    }
    if (capacity_ - size_ < total) grow(total);
    char* at = data_.get() + size_;
    ((at = copy(at, std::string_view(texts))), ...);
    size_ += total;
    if (file_ != platform::kNoFile && size_ >= kFlushSize) flush();
  }

  // Room for `size` more bytes at the end of the text, for the caller to write and keep with
  // commit(); texts derived on the way out are written there, with no copy of their own.
  char* room(std::size_t size) {
    if (capacity_ - size_ < size) grow(size);
    return data_.get() + size_;
  }

  // Keeps the bytes written to the room up to `end`; then writes out as append() does.
  void commit(const char* end) {
    size_ = static_cast<std::size_t>(end - data_.get());
    if (file_ != platform::kNoFile && size_ >= kFlushSize) flush();
  }

  // Most pieces are short names, for which a library call costs more than the copy: those go
  // as two overlapping fixed-size moves. Empty texts may have no storage, which memcpy must not
  // be given. Returns the end of the copy.
  static char* copy(char* at, std::string_view text) {
    const char* from = text.data();
    const std::size_t n = text.size();
    if (n >= 8 && n <= 16) {
      std::uint64_t head;
      std::uint64_t tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(at, &head, 8);
      std::memcpy(at + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      std::uint32_t head;
      std::uint32_t tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(at, &head, 4);
      std::memcpy(at + n - 4, &tail, 4);
    } else if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) at[i] = from[i];
    } else {
      std::memcpy(at, from, n);
    }
    return at + n;
  }

  // Makes room for `total` bytes in all, as far as they are held at once.
  void reserve(std::size_t total);

  // The most that reserve() makes room for: with a file, a flush and a little more; in memory, all.
  std::size_t reserveLimit() const;

  // Names the file that the collected text goes to; nothing is written before finish().
  void setTarget(platform::FileHandle file, std::string name);

  // Writes what is left, closes the file when `closeFile`, and returns the first failure.
  base::Error finish(bool closeFile);

  std::string_view buffered() const { return {data_.get(), size_}; }

  static constexpr std::size_t kFlushSize = std::size_t{1} << 20;

 private:
  void flush();
  // A piece too large to buffer goes out directly, after what the buffer holds.
  void appendOne(std::string_view text);
  // Makes room for `more` bytes beyond those held, at least doubling the room.
  void grow(std::size_t more);

  platform::FileHandle file_;
  std::string name_;
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  int firstErrno_ = 0;
};

}  // namespace schemastruct
