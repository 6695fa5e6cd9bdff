// The structural index's code paths, one per instruction set, and the choice among them: what
// the index calls to classify whole 64-byte blocks, and the state it carries between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace json {

// The state carried from one 64-byte block to the next.
struct IndexCarry {
  std::uint64_t InString = 0;   // all ones while a string is open across the boundary
  std::uint64_t Escaped = 0;    // bit 0: the first byte of the next block is escaped
  std::uint64_t Scalar = 0;     // bit 0: the last byte was part of a number or literal
  std::uint64_t HexDigits = 0;  // the bytes of the next block that end a \u escape's digits
  bool Malformed = false;       // a control byte inside a string, or an invalid escape
};

// Blocks indexed at most in one call: every entry's offset fits 16 bits, and a chunk's offsets
// stay in the first-level cache while the reader takes them.
inline constexpr std::size_t kMaxIndexBlocks = 256;

// Where indexing writes. Per block, a mask of the backslashes and bytes of 0x80 and more inside
// strings, bit i for byte i. And the offsets of the entries from the first byte indexed, in order,
// written eight at a time: Positions has room for 64 per block and kPositionsSlack more.
struct IndexOutput {
  std::uint64_t* Specials;
  std::uint16_t* Positions;
  std::size_t Count = 0;  // the offsets written so far
};
inline constexpr std::size_t kPositionsSlack = 16;

// Indexes `blocks` whole 64-byte blocks at `p`, at most kMaxIndexBlocks, appending to `out`.
using IndexBlocksFunction = void (*)(const char* p, std::size_t blocks, IndexCarry& carry,
                                     IndexOutput& out);

enum class IndexPath : std::uint8_t { Scalar, SSE2, AVX2, NEON, SIMD128, SWAR };

// Every path, the portable one first.
inline constexpr IndexPath kIndexPaths[] = {IndexPath::Scalar, IndexPath::SSE2,    IndexPath::AVX2,
                                            IndexPath::NEON,   IndexPath::SIMD128, IndexPath::SWAR};

// The name a path goes by in test and benchmark names: scalar, sse2, avx2, neon, simd128, swar.
std::string_view indexPathName(IndexPath path);
// Whether this build and this processor can run the path.
bool indexPathAvailable(IndexPath path);
// The path every later index uses; false, changing nothing, when it is not available. Tests and
// benchmarks choose a path so; the tool makes no call and reads no setting, so its first index
// takes the fastest path the processor has.
bool selectIndexPath(IndexPath path);
IndexPath selectedIndexPath();

// The per-instruction-set implementations, each null where the build has none; the portable one
// is never null.
extern const IndexBlocksFunction kIndexBlocksScalar;
extern const IndexBlocksFunction kIndexBlocksSSE2;
extern const IndexBlocksFunction kIndexBlocksAVX2;
extern const IndexBlocksFunction kIndexBlocksNEON;
extern const IndexBlocksFunction kIndexBlocksSIMD128;
extern const IndexBlocksFunction kIndexBlocksSWAR;

// The implementation of `path`, null where the build has none.
IndexBlocksFunction indexBlocksOf(IndexPath path);

}  // namespace json
