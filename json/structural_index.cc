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
      cursor_{nullptr, nullptr},
      indexBlocks_(indexBlocksOf(selectedIndexPath())),
      positions_(new std::uint16_t[kChunkBytes + kPositionsSlack]),
      specials_(new std::uint64_t[kChunkBytes / 64]) {}

StructuralIndex::Cursor StructuralIndex::refill() {
  std::uint16_t* const first = positions_.get();
  if (chunk_ != end_ && !carry_.Malformed) {
    base_ = chunk_;
    const std::size_t left = static_cast<std::size_t>(end_ - chunk_);
    const std::size_t bytes = left < kChunkBytes ? left : kChunkBytes;
    const std::size_t whole = bytes / 64;
    IndexOutput out{specials_.get(), first};
    indexBlocks_(chunk_, whole, carry_, out);
    if (const std::size_t tail = bytes % 64; tail != 0) {
      // The last bytes of the text, padded with blanks, which add no entry and are no escape
      // or hex digit. Their offsets count from the padded copy, so they move by the whole blocks.
      char padded[64];
      std::memset(padded, ' ', sizeof padded);
      std::memcpy(padded, chunk_ + whole * 64, tail);
      IndexOutput tailOut{specials_.get() + whole, first, out.Count};
      indexBlocks_(padded, 1, carry_, tailOut);
      for (std::size_t i = out.Count; i < tailOut.Count; ++i) {
        first[i] = static_cast<std::uint16_t>(first[i] + 64 * whole);
      }
      out.Count = tailOut.Count;
    }
    chunk_ += bytes;
    if (!carry_.Malformed) return {first, first + out.Count};
  }
  // The end mark: one entry on the NUL byte, handed out again and again.
  base_ = kEndMark;
  first[0] = 0;
  return {first, first + 1};
}

}  // namespace json
