// Choosing the instruction set, and indexing a text chunk by chunk.
#include "jsonschema/structural_index.h"

#include <atomic>
#include <cstring>

#include "jsonschema/index_block.h"

namespace jsonschema {
namespace {

// Its own address marks the end, so a caller tells the end by comparing pointers, even where the
// text itself holds a NUL byte.
constexpr char kEndMark[1] = {'\0'};

void indexBlocksScalar(const char* p, std::size_t blocks, IndexCarry& carry, std::uint64_t* masks) {
  indexBlocks<ScalarIsa>(p, blocks, carry, masks);
}

// A null result means the build has no code for the path; indexPathAvailable relies on that.
IndexBlocksFunction functionOf(IndexPath path) {
  switch (path) {
    case IndexPath::Scalar:
      return indexBlocksScalar;
    case IndexPath::SSE2:
      return kIndexBlocksSSE2;
    case IndexPath::AVX2:
      return kIndexBlocksAVX2;
    case IndexPath::NEON:
      return kIndexBlocksNEON;
    case IndexPath::SIMD128:
      return kIndexBlocksSIMD128;
  }
  return nullptr;
}

bool processorHas(IndexPath path) {
#if defined(__x86_64__) || defined(__i386__)
  // Only AVX2 is asked for at run time, together with pclmul; any other path counts as present
  // once the build has it.
  if (path == IndexPath::AVX2) {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
  }
#endif
  (void)path;
  return true;
}

IndexPath fastestPath() {
  // The order is the preference: AVX2 comes before SSE2, so it wins where both are available.
  for (IndexPath path : {IndexPath::AVX2, IndexPath::NEON, IndexPath::SIMD128, IndexPath::SSE2}) {
    if (indexPathAvailable(path)) return path;
  }
  return IndexPath::Scalar;
}

// -1 until a path is chosen, then the IndexPath's number. Relaxed order is enough because the
// number guards no other data.
std::atomic<int> gSelected{-1};

}  // namespace

std::string_view indexPathName(IndexPath path) {
  switch (path) {
    case IndexPath::Scalar:
      return "scalar";
    case IndexPath::SSE2:
      return "sse2";
    case IndexPath::AVX2:
      return "avx2";
    case IndexPath::NEON:
      return "neon";
    case IndexPath::SIMD128:
      return "simd128";
  }
  return {};
}

bool indexPathAvailable(IndexPath path) {
  return functionOf(path) != nullptr && processorHas(path);
}

bool selectIndexPath(IndexPath path) {
  if (!indexPathAvailable(path)) return false;
  gSelected.store(static_cast<int>(path), std::memory_order_relaxed);
  return true;
}

IndexPath selectedIndexPath() {
  int selected = gSelected.load(std::memory_order_relaxed);
  if (selected < 0) {
    selected = static_cast<int>(fastestPath());
    gSelected.store(selected, std::memory_order_relaxed);
  }
  return static_cast<IndexPath>(selected);
}

const char* StructuralIndex::endMark() { return kEndMark; }

// Indexes nothing yet: with no bits and no blocks, the first next() goes through nextBlock() to
// refill(). The path is fixed here, so a later selectIndexPath() leaves this index alone.
StructuralIndex::StructuralIndex(std::string_view text)
    : end_(text.data() + text.size()),
      chunk_(text.data()),
      base_(kEndMark),
      blockStart_(kEndMark),
      block_(0),
      blocks_(0),
      bits_(0),
      indexBlocks_(functionOf(selectedIndexPath())),
      masks_(new std::uint64_t[2 * kChunkBytes / 64]) {}

void StructuralIndex::refill() {
  block_ = 0;
  if (chunk_ != end_ && !carry_.Malformed) {
    base_ = chunk_;
    const std::size_t left = static_cast<std::size_t>(end_ - chunk_);
    const std::size_t bytes = left < kChunkBytes ? left : kChunkBytes;
    // With 150 bytes left, two whole blocks are indexed in place and a tail of 22 is padded, so
    // blocks_ becomes 3. Only the text's last chunk can have a tail, as kChunkBytes is a multiple
    // of 64.
    const std::size_t whole = bytes / 64;
    indexBlocks_(chunk_, whole, carry_, masks_.get());
    blocks_ = whole;
    if (const std::size_t tail = bytes % 64; tail != 0) {
      // The last bytes of the text, padded with blanks, which add no entry and are no escape
      // or hex digit.
      char padded[64];
      std::memset(padded, ' ', sizeof padded);
      std::memcpy(padded, chunk_ + whole * 64, tail);
      indexBlocks_(padded, 1, carry_, masks_.get() + 2 * whole);
      blocks_ = whole + 1;
    }
    chunk_ += bytes;
    // A malformed chunk is given up whole, even its entries before the bad byte.
    if (!carry_.Malformed) return;
  }
  // The end mark: one block whose only entry lands on the NUL byte, handed out again and again.
  base_ = kEndMark;
  // With one block, the next nextBlock() comes straight back here.
  blocks_ = 1;
  masks_[0] = 1;
  masks_[1] = 0;
}

}  // namespace jsonschema
