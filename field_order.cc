// Sorting a struct's fields by Go names that are derived from the keys eight bytes at a time.
#include "field_order.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/ascii.h"
#include "base/byte_order.h"
#include "base/byte_sort.h"
#include "base/word_bytes.h"
#include "naming.h"

namespace schemastruct {
namespace {

using base::SortSlot;

// Up to eight bytes of a Go name, derived from a place in its key.
struct NamePiece {
  std::uint64_t Prefix;  // the bytes, zero-padded, as byteOrderKey
  std::size_t Length;    // the Go name's length from the piece on, at most 9
  std::size_t Next;      // the key offset where the next piece begins
};

// The piece of the Go name of `key` that begins at key offset `at`; `first` when it begins the
// name, whose first byte is upper-cased.
NamePiece pieceOf(std::string_view key, std::size_t at, bool first) {
  unsigned char bytes[8] = {};
  std::size_t taken = 0;
  const std::size_t size = key.size();
  if (at + 8 <= size) {
    // Most keys have no "_": eight bytes at once.
    std::uint64_t word;
    std::memcpy(&word, key.data() + at, 8);
    if (base::bytesEqualTo(word, '_') == 0) {
      std::memcpy(bytes, &word, 8);
      taken = 8;
      at += 8;
    }
  }
  for (; taken < 8 && at < size; ++at) {
    if (key[at] != '_') bytes[taken++] = static_cast<unsigned char>(key[at]);
  }
  if (first && taken > 0) {
    bytes[0] = static_cast<unsigned char>(base::upperASCII(static_cast<char>(bytes[0])));
  }
  std::size_t length = taken;
  if (taken == 8) {
    while (at < size && key[at] == '_') ++at;
    if (at < size) length = 9;
  }
  std::uint64_t prefix;
  std::memcpy(&prefix, bytes, 8);
  return {base::byteOrderKey(prefix), length, at};
}

// The Go names of `a` and `b` compared from the pieces that begin at key offsets `atA` and `atB`.
int compareFrom(std::string_view a, std::size_t atA, std::string_view b, std::size_t atB,
                bool first) {
  for (;;) {
    const NamePiece x = pieceOf(a, atA, first);
    const NamePiece y = pieceOf(b, atB, first);
    if (x.Prefix != y.Prefix) return x.Prefix < y.Prefix ? -1 : 1;
    // Where the padded bytes agree, the shorter name is a prefix of the longer.
    if (x.Length != y.Length) return x.Length < y.Length ? -1 : 1;
    if (x.Length <= 8) return 0;
    atA = x.Next;
    atB = y.Next;
    first = false;
  }
}

SortSlot slotOf(const NamePiece& piece, std::size_t index) {
  return {piece.Prefix, std::uint64_t{piece.Length} << SortSlot::kLengthShift | index};
}

// While the large sort runs, a field's Type and Spare hold the key offset it has reached.
std::size_t placeOf(const Field& field) {
  return static_cast<std::size_t>(field.Type | std::uint64_t{field.Spare} << 32);
}
void setPlace(Field& field, std::size_t at) {
  field.Type = static_cast<std::uint32_t>(at);
  field.Spare = static_cast<std::uint32_t>(std::uint64_t{at} >> 32);
}

// Most structs are small: their slots are sorted by insertion on the stack, by the first pieces
// as integers; only names that agree on those are compared further.
template <class KeyOf>
void sortSmall(Field* fields, std::size_t count, KeyOf keyOf) {
  SortSlot slots[base::kSortOnStackUpTo];
  std::size_t rests[base::kSortOnStackUpTo];  // the key offset of each name's second piece
  for (std::size_t i = 0; i < count; ++i) {
    const NamePiece piece = pieceOf(keyOf(fields[i]), 0, true);
    slots[i] = slotOf(piece, i);
    rests[i] = piece.Next;
  }
  const auto before = [&](const SortSlot& a, const SortSlot& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    if (a.continues() && b.continues()) {
      const int order = compareFrom(keyOf(fields[a.index()]), rests[a.index()],
                                    keyOf(fields[b.index()]), rests[b.index()], false);
      if (order != 0) return order < 0;
    }
    return a.Order < b.Order;  // the shorter name first, then the earlier field
  };
  for (std::size_t i = 1; i < count; ++i) {
    const SortSlot moving = slots[i];
    std::size_t j = i;
    for (; j > 0 && before(moving, slots[j - 1]); --j) slots[j] = slots[j - 1];
    slots[j] = moving;
  }
  Field unsorted[base::kSortOnStackUpTo];
  std::copy(fields, fields + count, unsorted);
  for (std::size_t i = 0; i < count; ++i) fields[i] = unsorted[slots[i].index()];
}

// Larger ones by the slot sort, each field's next piece derived where the last one ended: 16
// bytes a field for the slots, and their order as 32-bit numbers for the copy into place.
template <class KeyOf>
void sortLarge(Field* fields, std::size_t count, KeyOf keyOf) {
  std::vector<std::uint32_t> order(count);
  {
    const std::vector<SortSlot> slots =
        base::sortedSlotsBy(count, [&](std::size_t index, std::size_t offset) {
          Field& field = fields[index];
          const NamePiece piece =
              pieceOf(keyOf(field), offset == 0 ? 0 : placeOf(field), offset == 0);
          setPlace(field, piece.Next);
          return slotOf(piece, index);
        });
    for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(slots[i].index());
  }
  std::vector<Field> sorted;
  sorted.reserve(count);
  for (const std::uint32_t index : order) sorted.push_back(fields[index]);
  std::copy(sorted.begin(), sorted.end(), fields);
}

}  // namespace

int compareGoNames(std::string_view a, std::string_view b) { return compareFrom(a, 0, b, 0, true); }

bool AscendingGoNames::follows(std::string_view key) {
  std::string_view name;
  if (key.size() <= kBufferSize) {
    char* const out = buffers_[next_];
    name = {out, writeGolangName(key, out)};
    next_ ^= 1;
  }
  bool ascends = true;
  if (started_) {
    ascends = name.data() != nullptr && previousName_.data() != nullptr
                  ? base::lessBytes(previousName_, name)
                  : compareGoNames(previousKey_, key) < 0;
  }
  started_ = true;
  previousKey_ = key;
  previousName_ = name;
  return ascends;
}

std::size_t sortFieldsByGoName(Field* fields, std::size_t count, const jsonschema::Root& root) {
  const auto keyOf = [&](const Field& field) { return propertyKey(root, *field.Property); };
  if (count <= base::kSortOnStackUpTo) {
    sortSmall(fields, count, keyOf);
  } else {
    sortLarge(fields, count, keyOf);
  }
  // Fields came in key order and the sort is stable, so the later key ends each run of equal
  // names.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (kept > 0 && compareGoNames(keyOf(fields[kept - 1]), keyOf(fields[i])) == 0) {
      fields[kept - 1] = fields[i];
    } else {
      fields[kept++] = fields[i];
    }
  }
  return kept;
}

}  // namespace schemastruct
