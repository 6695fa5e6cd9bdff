// A monotonic arena for records and decoded texts that live as long as the document.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace base {

// Hands out memory in growing blocks and frees it all at once when destroyed. Only trivially
// destructible objects go in it.
class Arena {
 public:
  explicit Arena(std::size_t firstBlockSize = 4096);
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* allocate(std::size_t size, std::size_t align) {
    std::size_t at = (used_ + align - 1) & ~(align - 1);
    if (at + size > capacity_) return allocateSlow(size, align);
    used_ = at + size;
    return block_ + at;
  }

  template <class T>
  T* allocateArray(std::size_t count) {
    return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
  }

  // Gives back the end of the most recent allocation, which was `oldSize` bytes at `at`.
  void shrinkLast(void* at, std::size_t oldSize, std::size_t newSize) {
    if (static_cast<char*>(at) + oldSize == block_ + used_) used_ -= oldSize - newSize;
  }

 private:
  void* allocateSlow(std::size_t size, std::size_t align);

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* block_ = nullptr;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::size_t nextBlockSize_;
};

}  // namespace base
