// The structural index: the positions of the bytes the reader looks at (quotes, the characters
// { } [ ] : , and the first byte of every number or literal), found 64 bytes at a time with one
// code path per instruction set. A chunk of text at a time is indexed into one bit mask per
// 64-byte block, so the index stays small and cache-resident; the reader takes the positions out
// of the masks as it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "json/index_paths.h"

namespace json {

// Hands out the indexed positions of a text in order, indexing it a chunk at a time.
class StructuralIndex {
 public:
  explicit StructuralIndex(std::string_view text);

  // The next indexed byte. Once the text is used up, or a chunk was found malformed, every call
  // returns a NUL byte outside the text, which no step of the grammar accepts.
  const char* next() {
    while (bits_ == 0) [[unlikely]] nextBlock();
    const char* at = blockStart_ + __builtin_ctzll(bits_);
    bits_ &= bits_ - 1;
    return at;
  }

  // Whether the contents of the string that ends at `close`, the entry just handed out, and
  // begins after `open` hold a backslash or a byte of 0x80 or more: Plain when neither, Special
  // when one does, Unknown when the string began in an earlier chunk.
  enum class Contents : std::uint8_t { Plain, Special, Unknown };
  Contents contentsOf(const char* open, const char* close) const {
    if (open < base_) return Contents::Unknown;
    const auto from = static_cast<std::size_t>(open + 1 - base_);
    const auto to = static_cast<std::size_t>(close - base_);
    const std::uint64_t fromOn = ~std::uint64_t{0} << (from % 64);
    const std::uint64_t beforeTo = (std::uint64_t{1} << (to % 64)) - 1;
    std::uint64_t special;
    if (from / 64 == to / 64) {
      special = masks_[2 * (from / 64) + 1] & fromOn & beforeTo;
    } else {
      special = (masks_[2 * (from / 64) + 1] & fromOn) | (masks_[2 * (to / 64) + 1] & beforeTo);
      for (std::size_t block = from / 64 + 1; block < to / 64; ++block) {
        special |= masks_[2 * block + 1];
      }
    }
    return special == 0 ? Contents::Plain : Contents::Special;
  }

  // Whether the end mark came early, at a control byte in a string or an invalid escape.
  bool malformed() const { return carry_.Malformed; }

  // The pointer next() returns past the end.
  static const char* endMark();

  // Bytes of text indexed at a time.
  static constexpr std::size_t kChunkBytes = 64 * 1024;

 private:
  void nextBlock() {
    if (++block_ >= blocks_) [[unlikely]]
      refill();
    bits_ = masks_[2 * block_];
    blockStart_ = base_ + 64 * block_;
  }
  void refill();

  const char* end_;
  const char* chunk_;       // the next chunk to index
  const char* base_;        // the chunk the masks belong to
  const char* blockStart_;  // the first byte of the block that bits_ came from
  std::size_t block_;       // that block's number in the chunk
  std::size_t blocks_;      // blocks indexed in the chunk
  std::uint64_t bits_;      // entries of the block not yet handed out
  IndexBlocksFunction indexBlocks_;
  IndexCarry carry_;
  std::unique_ptr<std::uint64_t[]> masks_;  // per block: entries, then string specials
};

}  // namespace json
