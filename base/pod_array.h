// A growable array of plain items that grows in place where the allocator can.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace base {

// An array of trivially copyable items, grown by realloc. Where the allocator keeps a large block
// as pages of its own, as glibc does, growing it moves those pages rather than copying the items
// into fresh memory, every page of which the system would fault in again: the stacks of a deep
// document and its type map grow by the megabyte. Items are not initialised but by resize.
template <class T>
class PodArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  PodArray() = default;
  PodArray(const PodArray& other) { *this = other; }
  PodArray(PodArray&& other) noexcept { swap(other); }
  PodArray& operator=(const PodArray& other) {
    if (this != &other) {
      size_ = 0;
      reserve(other.size_);
      for (std::size_t i = 0; i < other.size_; ++i) data_[i] = other.data_[i];
      size_ = other.size_;
    }
    return *this;
  }
  PodArray& operator=(PodArray&& other) noexcept {
    PodArray moved(std::move(other));
    swap(moved);
    return *this;
  }
  ~PodArray() { std::free(data_); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  // By value: the item may be one of this array's, which growing moves.
  void push_back(T item) {
    if (size_ == capacity_) grow(size_ + 1);
    data_[size_++] = item;
  }
  void pop_back() { --size_; }
  void reserve(std::size_t count) {
    if (count > capacity_) grow(count);
  }
  // New items are value-initialised.
  void resize(std::size_t count) {
    reserve(count);
    for (std::size_t i = size_; i < count; ++i) new (data_ + i) T();
    size_ = count;
  }

 private:
  void swap(PodArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  // As the standard containers fail: by throwing where the build has exceptions.
  [[noreturn]] static void outOfMemory() {
#if defined(__cpp_exceptions)
    throw std::bad_alloc();
#else
    std::abort();
#endif
  }

  // At least doubles, so that pushes cost constant time on the whole.
  void grow(std::size_t atLeast) {
    constexpr std::size_t kMost = static_cast<std::size_t>(-1) / sizeof(T);
    if (atLeast > kMost) outOfMemory();
    std::size_t capacity = capacity_ > kMost / 2 ? kMost : capacity_ * 2;
    if (capacity < atLeast) capacity = atLeast;
    if (capacity < 16) capacity = 16;
    void* grown = std::realloc(data_, capacity * sizeof(T));
    if (grown == nullptr) outOfMemory();
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace base
