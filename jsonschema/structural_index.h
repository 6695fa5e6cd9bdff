// The structural index: the positions of the bytes the reader looks at (quotes, the characters
// { } [ ] : , and the first byte of every number or literal), found 64 bytes at a time with one
// code path per instruction set, and handed out in chunks so the index stays cache-resident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace jsonschema {

// The state carried from one 64-byte block to the next.
struct IndexCarry {
  std::uint64_t InString = 0;  // all ones while a string is open across the boundary
  std::uint64_t Escaped = 0;   // bit 0: the first byte of the next block is escaped
  std::uint64_t Scalar = 0;    // bit 0: the last byte was part of a number or literal
  bool Malformed = false;      // a control byte inside a string, or an invalid escape
};

// Indexes `blocks` whole 64-byte blocks at `p` into `out`, as offsets that start at `offset` for
// the first byte; reads a \u escape's digits up to `limit`. Returns the new end of `out`, which
// has room for eight entries more than the blocks can give.
using IndexBlocksFunction = std::uint32_t* (*)(const char* p, std::size_t blocks,
                                               std::uint32_t offset, const char* limit,
                                               IndexCarry& carry, std::uint32_t* out);

enum class IndexPath : std::uint8_t { Scalar, SSE2, AVX2, NEON };

// The name a path goes by in SCHEMASTRUCT_INDEX_PATH and in test names: scalar, sse2, avx2, neon.
std::string_view indexPathName(IndexPath path);
// Whether this build and this processor can run the path.
bool indexPathAvailable(IndexPath path);
// The path every later index uses; false, changing nothing, when it is not available. Without a
// call, the first index takes SCHEMASTRUCT_INDEX_PATH when set to an available path's name, else
// the fastest path the processor has.
bool selectIndexPath(IndexPath path);
IndexPath selectedIndexPath();

// The per-instruction-set implementations, each null where the build has none.
extern const IndexBlocksFunction kIndexBlocksSSE2;
extern const IndexBlocksFunction kIndexBlocksAVX2;
extern const IndexBlocksFunction kIndexBlocksNEON;

// Hands out the indexed positions of a text in order, indexing it a chunk at a time.
class StructuralIndex {
 public:
  explicit StructuralIndex(std::string_view text);

  // The next indexed byte. Once the text is used up, or a chunk was found malformed, every call
  // returns a NUL byte outside the text, which no step of the grammar accepts.
  const char* next() {
    if (at_ == stop_) [[unlikely]]
      refill();
    return base_ + *at_++;
  }

  // Whether the end mark came early, at a control byte in a string or an invalid escape.
  bool malformed() const { return carry_.Malformed; }

  // The pointer next() returns past the end.
  static const char* endMark();

  // Bytes of text indexed at a time.
  static constexpr std::size_t kChunkBytes = 64 * 1024;

 private:
  void refill();

  const char* text_;
  const char* end_;
  const char* chunk_;  // the next chunk to index
  const char* base_;   // the chunk the entries count from
  const std::uint32_t* at_;
  const std::uint32_t* stop_;
  IndexBlocksFunction indexBlocks_;
  IndexCarry carry_;
  std::unique_ptr<std::uint32_t[]> entries_;
};

}  // namespace jsonschema
