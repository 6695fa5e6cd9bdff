// The output stream: buffering in front of the platform's writes.
#include "output_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "cmd/schemastruct/messages.h"

namespace schemastruct {
namespace {

// Room beyond kFlushSize, so the piece that crosses the flush mark rarely grows the buffer.
constexpr std::size_t kFlushSlack = std::size_t{1} << 16;

}  // namespace

OutputStream::OutputStream(platform::FileHandle file, std::string name)
    : file_(file), name_(std::move(name)) {}

std::size_t OutputStream::reserveLimit() const {
  return file_ != platform::kNoFile ? kFlushSize + kFlushSlack : SIZE_MAX;
}

void OutputStream::reserve(std::size_t total) {
  const std::size_t want = std::min(total, reserveLimit());
  // Compares with the free room, so `total` counts from the end of the text already held.
  if (want > capacity_ - size_) grow(want);
}

void OutputStream::grow(std::size_t more) {
  // With 100 bytes held in a room of 100, 10 more give max(110, 200) = 200. Doubling keeps the
  // copying of many small appends low.
  const std::size_t capacity = std::max(size_ + more, 2 * capacity_);
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  // Before the first growth data_ is null, which memcpy must not be given.
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void OutputStream::setTarget(platform::FileHandle file, std::string name) {
  file_ = file;
  name_ = std::move(name);
}

void OutputStream::flush() {
  if (firstErrno_ == 0 && size_ > 0) firstErrno_ = platform::writeAll(file_, buffered());
  // Emptied after a failure too, so later text is dropped instead of piling up.
  size_ = 0;
}

void OutputStream::appendOne(std::string_view text) {
  if (text.size() < kFlushSize) {
    // Cannot come back here, as append() calls this only for totals of kFlushSize or more.
    append(text);
    return;
  }
  flush();
  if (firstErrno_ == 0) firstErrno_ = platform::writeAll(file_, text);
}

base::Error OutputStream::finish(bool closeFile) {
  if (file_ != platform::kNoFile) {
    flush();
    if (closeFile) {
      // The file is closed even after a failed write, but the earlier error is the one kept.
      const int err = platform::closeFile(file_);
      if (firstErrno_ == 0) firstErrno_ = err;
    }
    // A second finish() then neither writes nor closes again.
    file_ = platform::kNoFile;
  }
  if (firstErrno_ == 0) return {};
  return {writeErrorText(name_, firstErrno_)};
}

}  // namespace schemastruct
