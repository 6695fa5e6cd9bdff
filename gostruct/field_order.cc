// Sorting a struct's fields by Go names that are derived from the keys eight bytes at a time.
#include "gostruct/field_order.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "base/byte_sort.h"
#include "gostruct/go_name.h"
#include "gostruct/naming.h"

namespace gostruct {
namespace {

using base::SortSlot;

// Up to eight bytes of a Go name, derived from a place in its key.
struct NamePiece {
  std::uint64_t Prefix;  // the bytes, zero-padded, as byteOrderKey
  std::size_t Length;    // the Go name's length from the piece on, at most 9
  std::size_t Next;      // the key offset where the next piece begins
};

// The piece of the Go name of `key` that begins at key offset `at`; `first` when it begins the
// name. A full piece says 9 when more of the name follows, so that it sorts after a name that
// ends there; the "_" skipped to tell are skipped for the next piece too.
NamePiece pieceOf(std::string_view key, std::size_t at, bool first) {
  char bytes[8] = {};
  const GoNamePart part = writeGoNamePart(key, at, 8, first, bytes);
  std::uint64_t loaded;
  std::memcpy(&loaded, bytes, 8);
  std::uint64_t prefix = base::byteOrderKey(loaded);
  std::size_t length = part.Length;
  std::size_t next = part.Next;
  if (length < 8) {
    // Whole-word stores may leave key bytes past the piece's end; the padding must be zero.
    prefix &= ~(~std::uint64_t{0} >> (8 * length));
  } else {
    while (next < key.size() && key[next] == '_') ++next;
    if (next < key.size()) length = 9;
  }
  return {prefix, length, next};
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

// Fields came in key order and the sorts are stable, so the later key ends each run of equal
// names: a sorted field whose name same(last, lastAt, at) finds equal to that of the field kept
// last, which stood at lastAt, replaces it. Returns how many are kept.
template <class Same>
std::size_t keepLastOfEach(Field* fields, std::size_t count, Same same) {
  std::size_t kept = 0;
  std::size_t lastAt = 0;
  for (std::size_t at = 0; at < count; ++at) {
    if (kept > 0 && same(fields[kept - 1], lastAt, at)) {
      fields[kept - 1] = fields[at];
    } else {
      fields[kept++] = fields[at];
    }
    lastAt = at;
  }
  return kept;
}

// Most structs are small: their slots are sorted by insertion on the stack, by the first pieces
// as integers; only names that agree on those are compared further.
template <class KeyOf>
std::size_t sortSmall(Field* fields, std::size_t count, KeyOf keyOf) {
  // The slots' indices are places in this copy, from which the sorted fields are written back.
  Field unsorted[base::kSortOnStackUpTo];
  std::copy(fields, fields + count, unsorted);
  SortSlot slots[base::kSortOnStackUpTo];
  std::size_t rests[base::kSortOnStackUpTo];  // the key offset of each name's second piece
  for (std::size_t i = 0; i < count; ++i) {
    const NamePiece piece = pieceOf(keyOf(unsorted[i]), 0, true);
    slots[i] = slotOf(piece, i);
    rests[i] = piece.Next;
  }
  // The order of the names of two slots whose first pieces agree.
  const auto compareRest = [&](const SortSlot& a, const SortSlot& b) {
    if (!a.continues() || !b.continues()) return 0;
    return compareFrom(keyOf(unsorted[a.index()]), rests[a.index()], keyOf(unsorted[b.index()]),
                       rests[b.index()], false);
  };
  const auto before = [&](const SortSlot& a, const SortSlot& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    if (const int order = compareRest(a, b); order != 0) return order < 0;
    return a.Order < b.Order;  // the shorter name first, then the earlier field
  };
  base::insertionSort(slots, count, before);
  for (std::size_t i = 0; i < count; ++i) fields[i] = unsorted[slots[i].index()];
  return keepLastOfEach(fields, count, [&](const Field&, std::size_t lastAt, std::size_t at) {
    const SortSlot& a = slots[lastAt];
    const SortSlot& b = slots[at];
    return a.Prefix == b.Prefix &&
           a.Order >> SortSlot::kLengthShift == b.Order >> SortSlot::kLengthShift &&
           compareRest(a, b) == 0;
  });
}

// Larger ones by the slot sort, each field's next piece derived where the last one ended, which
// the field keeps in its Type and Spare meanwhile: 16 bytes a field for the slots, and 4 for the
// types put aside.
template <class KeyOf>
std::size_t sortLarge(Field* fields, std::size_t count, KeyOf keyOf) {
  std::vector<std::uint32_t> types(count);
  for (std::size_t i = 0; i < count; ++i) types[i] = fields[i].Type;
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
  for (const std::uint32_t index : order)
    sorted.push_back({fields[index].Property, types[index], 0});
  std::copy(sorted.begin(), sorted.end(), fields);
  return keepLastOfEach(fields, count, [&](const Field& last, std::size_t, std::size_t at) {
    return compareGoNames(keyOf(last), keyOf(fields[at])) == 0;
  });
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
  if (count <= base::kSortOnStackUpTo) return sortSmall(fields, count, keyOf);
  return sortLarge(fields, count, keyOf);
}

}  // namespace gostruct
