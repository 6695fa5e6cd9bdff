// Block management of the arena.
#include "base/arena.h"

#include <algorithm>

namespace base {

Arena::Arena(std::size_t firstBlockSize)
    : nextBlockSize_(std::max<std::size_t>(firstBlockSize, 256)) {}

void* Arena::allocateSlow(std::size_t size, std::size_t align) {
  // Blocks double so that the number of blocks stays logarithmic in the total.
  std::size_t blockSize = std::max(nextBlockSize_, size + align);
  nextBlockSize_ = std::min<std::size_t>(blockSize * 2, std::size_t{1} << 30);
  // Uninitialised on purpose: untouched pages of a large block cost no resident memory.
  blocks_.emplace_back(new char[blockSize]);
  block_ = blocks_.back().get();
  capacity_ = blockSize;
  used_ = 0;
  return allocate(size, align);
}

}  // namespace base
