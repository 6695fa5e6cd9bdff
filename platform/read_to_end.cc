// The growing read buffer behind inputs that are not mapped.
#include "platform/read_to_end.h"

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// Read buffers are never freed; each starts with a link to the one before, so that they stay
// reachable from a global and leak checkers do not count them as lost.
struct KeptBuffer {
  alignas(std::max_align_t) KeptBuffer* Previous;
};
KeptBuffer* gKeptBuffers = nullptr;

constexpr std::size_t kFirstReadSize = std::size_t{1} << 16;

}  // namespace

int readToEnd(std::size_t sizeHint, std::string_view& bytes, const ReadSome& readSome) {
  // One byte beyond the hint lets the read that sees the end fit without growing.
  std::size_t capacity = sizeHint > 0 ? sizeHint + 1 : kFirstReadSize;
  char* block = static_cast<char*>(std::malloc(sizeof(KeptBuffer) + capacity));
  if (block == nullptr) return ENOMEM;
  std::size_t length = 0;
  for (;;) {
    if (length == capacity) {
      capacity *= 2;
      char* grown = static_cast<char*>(std::realloc(block, sizeof(KeptBuffer) + capacity));
      if (grown == nullptr) {
        std::free(block);
        return ENOMEM;
      }
      block = grown;
    }
    const long got = readSome(block + sizeof(KeptBuffer) + length, capacity - length);
    if (got == 0) break;
    if (got < 0) {
      std::free(block);
      return static_cast<int>(-got);
    }
    length += static_cast<std::size_t>(got);
  }
  if (length == 0) {
    std::free(block);
    bytes = std::string_view("", 0);  // not null, so callers may pass it to memcpy
    return 0;
  }
  auto* kept = reinterpret_cast<KeptBuffer*>(block);
  kept->Previous = gKeptBuffers;
  gKeptBuffers = kept;
  bytes = std::string_view(block + sizeof(KeptBuffer), length);
  return 0;
}

}  // namespace platform
