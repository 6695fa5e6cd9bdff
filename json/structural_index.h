// The structural index: the positions of the bytes the reader looks at (quotes, the characters
// { } [ ] : , and the first byte of every number or literal), found 64 bytes at a time with one
// code path per instruction set. A chunk of text at a time is indexed into a list of 16-bit
// offsets and one mask of string specials per 64-byte block, so the index stays small and
// cache-resident; the reader takes the offsets in order as it goes.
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

  // Where the reading stands: the next offset to hand out and the end of the chunk's offsets. A
  // reader keeps it in a local variable, which the compiler holds in registers; kept in the
  // index, it would go through memory between any two entries.
  struct Cursor {
    const std::uint16_t* At;
    const std::uint16_t* Last;
  };
  Cursor cursor() const { return cursor_; }
  void setCursor(Cursor cursor) { cursor_ = cursor; }

  // The next indexed byte. Once the text is used up, or a chunk was found malformed, every call
  // returns a NUL byte outside the text, which no step of the grammar accepts. Inlined always:
  // it is called for every entry, and -O2 would leave some of those calls out of line.
  [[gnu::always_inline]] const char* next(Cursor& cursor) {
    while (cursor.At == cursor.Last) [[unlikely]] cursor = refill();
    return base_ + *cursor.At++;
  }
  // The same, with the index's own cursor.
  const char* next() { return next(cursor_); }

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
      special = specials_[from / 64] & fromOn & beforeTo;
    } else {
      special = (specials_[from / 64] & fromOn) | (specials_[to / 64] & beforeTo);
      for (std::size_t block = from / 64 + 1; block < to / 64; ++block) special |= specials_[block];
    }
    return special == 0 ? Contents::Plain : Contents::Special;
  }

  // Whether the end mark came early, at a control byte in a string or an invalid escape.
  bool malformed() const { return carry_.Malformed; }

  // The pointer next() returns past the end.
  static const char* endMark();

  // Bytes of text indexed at a time.
  static constexpr std::size_t kChunkBytes = 64 * kMaxIndexBlocks;

 private:
  // Indexes the next chunk, and returns the cursor at its first entry.
  Cursor refill();

  const char* end_;
  const char* chunk_;  // the next chunk to index
  const char* base_;   // the chunk the offsets and masks belong to
  Cursor cursor_;
  IndexBlocksFunction indexBlocks_;
  IndexCarry carry_;
  std::unique_ptr<std::uint16_t[]> positions_;  // the chunk's entries, from base_
  std::unique_ptr<std::uint64_t[]> specials_;   // per block of the chunk: string specials
};

}  // namespace json
