// Indexing a text chunk by chunk, with the chosen path.
#include "json/structural_index.h"

#include <cstring>

namespace json {
namespace {

constexpr char kEndMark[1] = {'\0'};

}  // namespace

const char* StructuralIndex::endMark() { return kEndMark; }

StructuralIndex::StructuralIndex(std::string_view text)
    : end_(text.data() + text.size()),
      chunk_(text.data()),
      base_(kEndMark),
      blockStart_(kEndMark),
      block_(0),
      blocks_(0),
      bits_(0),
      indexBlocks_(indexBlocksOf(selectedIndexPath())),
      masks_(new std::uint64_t[2 * kChunkBytes / 64]) {}

void StructuralIndex::refill() {
  block_ = 0;
  if (chunk_ != end_ && !carry_.Malformed) {
    base_ = chunk_;
    const std::size_t left = static_cast<std::size_t>(end_ - chunk_);
    const std::size_t bytes = left < kChunkBytes ? left : kChunkBytes;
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
    if (!carry_.Malformed) return;
  }
  // The end mark: one block whose only entry lands on the NUL byte, handed out again and again.
  base_ = kEndMark;
  blocks_ = 1;
  masks_[0] = 1;
  masks_[1] = 0;
}

}  // namespace json
