// The growing read buffer behind inputs that are not mapped.
#include "platform/read_to_end.h"

#include <algorithm>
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

constexpr std::uint64_t kFirstReadSize = std::uint64_t{1} << 16;

// Where size_t is 32 bits wide, a buffer of the longest input and the link does not fit.
constexpr std::uint64_t kMaxCapacity = SIZE_MAX - sizeof(KeptBuffer);

}  // namespace

int checkInputSize(std::uint64_t size, std::uint64_t limit) { return size > limit ? EFBIG : 0; }

int readToEnd(std::size_t sizeHint, std::string_view& bytes, const ReadSome& readSome,
              std::uint64_t limit) {
  // Room for one byte past the limit is enough to tell that the input is too long.
  const std::uint64_t most = limit + 1;
  // One byte beyond the hint lets the read that sees the end fit without growing.
  std::uint64_t capacity =
      std::min(sizeHint > 0 ? sizeHint + std::uint64_t{1} : kFirstReadSize, most);
  if (capacity > kMaxCapacity) return ENOMEM;
  char* block =
      static_cast<char*>(std::malloc(sizeof(KeptBuffer) + static_cast<std::size_t>(capacity)));
  if (block == nullptr) return ENOMEM;
  std::size_t length = 0;
  for (;;) {
    if (length == capacity) {
      capacity = std::min(capacity * 2, most);
      char* grown = capacity > kMaxCapacity
                        ? nullptr
                        : static_cast<char*>(std::realloc(
                              block, sizeof(KeptBuffer) + static_cast<std::size_t>(capacity)));
      if (grown == nullptr) {
        std::free(block);
        return ENOMEM;
      }
      block = grown;
    }
    const long got =
        readSome(block + sizeof(KeptBuffer) + length, static_cast<std::size_t>(capacity) - length);
    if (got == 0) break;
    if (got < 0) {
      std::free(block);
      return static_cast<int>(-got);
    }
    length += static_cast<std::size_t>(got);
    if (const int err = checkInputSize(length, limit); err != 0) {
      std::free(block);
      return err;
    }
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
