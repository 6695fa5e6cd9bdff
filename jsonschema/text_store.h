// The store of decoded texts: one growing piece of memory, addressed by offsets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace jsonschema {

// Texts are decoded straight into room at the end. The room is taken uninitialised, so the part
// a decoding does not use is never touched: a text's room is three times its literal, most of
// which stays untouched.
class TextStore {
 public:
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }

  // Room for `bytes` more at the end; valid until the next call.
  char* room(std::size_t bytes) {
    if (capacity_ - size_ < bytes) grow(bytes);
    return data_.get() + size_;
  }
  // Keeps `bytes` of the room just written.
  void keep(std::size_t bytes) { size_ += bytes; }

 private:
  void grow(std::size_t bytes) {
    const std::size_t capacity = std::max(2 * capacity_, size_ + bytes);
    std::unique_ptr<char[]> larger(new char[capacity]);
    if (size_ > 0) std::memcpy(larger.get(), data_.get(), size_);
    data_ = std::move(larger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace jsonschema
