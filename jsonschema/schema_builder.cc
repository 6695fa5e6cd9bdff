// The builder: records made as their first field is written, map entries gathered on a scratch
// stack while their record is open, and the record's maps sorted into it when it closes.
#include "jsonschema/schema_builder.h"

#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <utility>

#include "base/word_bytes.h"
#include "json/utf8.h"
#include "jsonschema/map_sort.h"
#include "jsonschema/type_names.h"

namespace jsonschema {
namespace {

// Counts of entries and runs are 32 bits, as in the type map: every entry takes at least six
// bytes of text and is filed there too.
std::uint32_t count32(std::size_t count) { return static_cast<std::uint32_t>(count); }

// Most schemas below the root hold nothing that is kept, or nothing but one of the usual "type"
// names. They share one record: the empty one first, then one per name in the order of
// kTypeNames, and get a record of their own only when more is written to them.
constexpr auto kShared = [] {
  std::array<Schema, kTypeNameCount + 1> shared{};
  for (std::size_t i = 0; i < kTypeNameCount; ++i) shared[i + 1].Type = kTypeNames[i];
  return shared;
}();

// The shared record that holds just `type`, or 0, the empty one, when there is none.
std::uint8_t sharedTypeOnly(std::string_view type) {
  const std::size_t name = typeNameIndex(type);
  return name == kTypeNameCount ? 0 : static_cast<std::uint8_t>(name + 1);
}

bool isMap(SchemaField field) {
  return field == SchemaField::Definitions || field == SchemaField::Properties;
}

MapKind mapOf(SchemaField field) {
  return field == SchemaField::Properties ? MapKind::Properties : MapKind::Definitions;
}

ValueKind kindOf(json::ScalarKind kind) {
  return kind == json::ScalarKind::Number ? ValueKind::Number : ValueKind::Boolean;
}

// Whether a string's contents need more than a view: an escape, or a byte of 0x80 or more. An
// escaped string is decoded whatever else it holds, so NonASCII is left false once an escape is
// found.
struct StringTraits {
  bool Escaped = false;
  bool NonASCII = false;
};

// Looks at eight bytes at a time, up to the first backslash; a last word that would reach past
// the text is read byte by byte, and bytes past the string are cleared, so they count as neither.
StringTraits traitsOf(std::string_view raw, const char* textEnd) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::uint64_t high = 0;
  const char* p = raw.data();
  for (std::size_t left = raw.size(); left > 0;) {
    std::uint64_t word = 0;
    const std::size_t take = left < 8 ? left : 8;
    if (textEnd - p >= 8 && std::endian::native == std::endian::little) {
      std::memcpy(&word, p, 8);
      if (take < 8) word &= (std::uint64_t{1} << (8 * take)) - 1;
    } else {
      std::memcpy(&word, p, take);
    }
    high |= word;
    // Cleared bytes are zero, which is no backslash.
    if (base::bytesEqualTo(word, '\\') != 0) return {true, false};
    p += take;
    left -= take;
  }
  return {false, (high & kHigh) != 0};
}

std::string_view contentsOf(const char* open, const char* close) {
  return {open + 1, static_cast<std::size_t>(close - open - 1)};
}

}  // namespace

[[gnu::always_inline]] inline bool SchemaBuilder::objectBegin(const char* at) {
  if (stopped_) return false;
  switch (slot_) {
    case Slot::Root: {
      Frame root;
      root.IsRoot = true;
      root.Filled = &root_;
      frames_.push_back(root);
      return true;
    }
    case Slot::Entry:
      openRecord();
      return true;
    case Slot::Member:
      break;
  }
  if (isMap(field_)) {
    Frame& record = frames_.back();
    record.InMap = true;
    record.Map = mapOf(field_);
    record.MapBegin = count32(scratch_.size());
    return true;
  }
  if (field_ != SchemaField::None) refuse(ValueKind::Object, at);
  return false;
}

[[gnu::always_inline]] inline void SchemaBuilder::objectEnd() {
  if (!stopped_) closeFrame();
}

// No array is kept: one is read past, and noted where a value of another kind belongs.
[[gnu::always_inline]] inline bool SchemaBuilder::arrayBegin(const char* at) {
  if (!stopped_ && (slot_ != Slot::Member || field_ != SchemaField::None))
    refuse(ValueKind::Array, at);
  return false;
}

// One member's key. A record's key is decoded only when its field cannot be told from the key as
// written.
[[gnu::always_inline]] inline void SchemaBuilder::key(const char* open, const char* close) {
  if (stopped_) return;
  const std::string_view raw = contentsOf(open, close);
  const Frame& frame = frames_.back();
  if (frame.InMap) {
    slot_ = Slot::Entry;
    entryKey_ = storedKey(raw, plain(open, close));
    key_ = root_.Texts[entryKey_];
    return;
  }
  slot_ = Slot::Member;
  key_ = raw;
  if (const std::optional<SchemaField> field = selectFieldAsWritten(raw, frame.IsRoot)) {
    field_ = *field;
    return;
  }
  key_ = memberKey(raw, plain(open, close));
  field_ = selectField(key_, frame.IsRoot);
}

[[gnu::always_inline]] inline void SchemaBuilder::string(const char* open, const char* close) {
  if (stopped_) return;
  if (slot_ != Slot::Member || isMap(field_)) {
    refuse(ValueKind::String, open);
    return;
  }
  Frame& frame = frames_.back();
  // "id" is kept at the root only; below it, it is only checked to be a string.
  const bool stored = field_ == SchemaField::Type || field_ == SchemaField::Reference ||
                      field_ == SchemaField::SchemaType ||
                      (frame.IsRoot && field_ == SchemaField::ID);
  if (stored) storeText(frame, storedString(contentsOf(open, close), plain(open, close)));
}

[[gnu::always_inline]] inline void SchemaBuilder::scalar(const char* at, json::ScalarKind kind) {
  if (stopped_) return;
  if (kind != json::ScalarKind::Null) {
    if (slot_ != Slot::Member || field_ != SchemaField::None) refuse(kindOf(kind), at);
    return;
  }
  // A null leaves the Root empty, a text as it was, and drops what a map's earlier objects held;
  // a map entry's null is noted.
  if (slot_ == Slot::Entry) {
    if (!nullEntry_) noteNullEntry(at);
  } else if (slot_ == Slot::Member && isMap(field_)) {
    frames_.back().DropBefore[static_cast<std::size_t>(mapOf(field_))] = count32(runs_.size());
  }
}

ReadTarget SchemaBuilder::target() const {
  switch (slot_) {
    case Slot::Root:
      return ReadTarget::Root;
    case Slot::Entry:
      return ReadTarget::Schema;
    case Slot::Member:
      break;
  }
  return isMap(field_) ? ReadTarget::Map : ReadTarget::Text;
}

void SchemaBuilder::noteNullEntry(const char* at) {
  nullEntry_ = {nullEntryText(frames_.back().Map, key_), base::ErrorKind::NullEntry, offsetOf(at),
                std::string(key_)};
}

// Notes a value of the wrong kind. The first such value in text order counts, unless a number
// comes later: a number ends the filling, and its error counts.
void SchemaBuilder::refuse(ValueKind kind, const char* at) {
  if (kind != ValueKind::Number && typeError_) return;
  const bool keyed = slot_ != Slot::Root;
  typeError_ = {typeErrorText(kind, target(), keyed ? key_ : std::string_view{}),
                base::ErrorKind::Type, offsetOf(at),
                keyed ? std::optional<std::string>(key_) : std::nullopt};
  if (kind == ValueKind::Number) stopped_ = true;
}

[[gnu::always_inline]] inline void SchemaBuilder::openRecord() {
  scratch_.push_back({entryKey_, nullptr});
  Frame record;
  record.ScratchBegin = count32(scratch_.size());
  record.RunBegin = count32(runs_.size());
  frames_.push_back(record);
}

// Closes the object on top: the open map of the top frame, else its record, which goes to its
// entry with its maps sorted into it; most records have none.
[[gnu::always_inline]] inline void SchemaBuilder::closeFrame() {
  Frame& top = frames_.back();
  if (top.InMap) {
    top.InMap = false;
    runs_.push_back({top.MapBegin, count32(scratch_.size()), top.Map});
    return;
  }
  if (runs_.size() > top.RunBegin) sortMaps(top);
  runs_.resize(top.RunBegin);
  scratch_.resize(top.ScratchBegin);
  if (!top.IsRoot) {
    scratch_[top.ScratchBegin - 1].Value =
        top.Filled != nullptr ? top.Filled : &kShared[top.Shared];
  }
  frames_.pop_back();
}

// Sorts the entries of the maps of `record` into it, each map's objects taken together.
void SchemaBuilder::sortMaps(Frame& record) {
  // The usual case: one object for one map, whose entries lie together on the scratch stack.
  if (runs_.size() == record.RunBegin + 1) {
    const EntryRun& run = runs_[record.RunBegin];
    if (record.DropBefore[static_cast<int>(run.Map)] <= record.RunBegin) {
      fillMap(record, run.Map, scratch_.data() + run.Begin, run.End - run.Begin);
    }
    return;
  }
  for (const MapKind kind : {MapKind::Definitions, MapKind::Properties}) {
    const std::size_t first = std::max(record.RunBegin, record.DropBefore[static_cast<int>(kind)]);
    // Copies of the entries of the map's objects, put above the stack's top for the sort.
    const std::size_t top = scratch_.size();
    for (std::size_t s = first; s < runs_.size(); ++s) {
      if (runs_[s].Map != kind) continue;
      scratch_.reserve(scratch_.size() + (runs_[s].End - runs_[s].Begin));
      for (std::size_t e = runs_[s].Begin; e < runs_[s].End; ++e) scratch_.push_back(scratch_[e]);
    }
    if (scratch_.size() > top) fillMap(record, kind, scratch_.data() + top, scratch_.size() - top);
    scratch_.resize(top);
  }
}

// Gives `record` the map of the `count` entries, in text order, sorted by key, one per key.
void SchemaBuilder::fillMap(Frame& record, MapKind kind, const Entry* entries, std::size_t count) {
  Entry* sorted = arena_.allocateArray<Entry>(count);
  std::size_t kept = 1;
  if (count == 1) {
    sorted[0] = entries[0];
  } else {
    kept = sortMapInto(entries, count, sorted, root_.Texts);
    arena_.shrinkLast(sorted, count * sizeof(Entry), kept * sizeof(Entry));
  }
  Schema& target = filledOf(record);
  (kind == MapKind::Properties ? target.Properties : target.Definitions) = SchemaMap{sorted, kept};
}

Schema& SchemaBuilder::filledOf(Frame& frame) {
  if (frame.Filled == nullptr) {
    frame.Filled =
        new (arena_.allocate(sizeof(Schema), alignof(Schema))) Schema{kShared[frame.Shared]};
  }
  return *frame.Filled;
}

void SchemaBuilder::storeText(Frame& frame, std::string_view value) {
  if (field_ == SchemaField::Type && frame.Filled == nullptr) {
    if (const std::uint8_t shared = sharedTypeOnly(value); shared != 0) {
      frame.Shared = shared;
      return;
    }
  }
  Schema& target = filledOf(frame);
  switch (field_) {
    case SchemaField::Type:
      target.Type = value;
      break;
    case SchemaField::Reference:
      target.Reference = value;
      break;
    case SchemaField::ID:
      root_.ID = value;
      break;
    case SchemaField::SchemaType:
      root_.SchemaType = value;
      break;
    default:
      break;
  }
}

// Whether the string between the quotes `open` and `close`, the entry just handed out, holds
// neither an escape nor a byte of 0x80 or more.
[[gnu::always_inline]] inline bool SchemaBuilder::plain(const char* open, const char* close) const {
  return index_.contentsOf(open, close) == json::StructuralIndex::Contents::Plain;
}

// Whether a string's contents differ from their decoded form: an escape, or bytes that are not
// well-formed UTF-8. `plain` is the index's word that there is neither.
[[gnu::always_inline]] inline bool SchemaBuilder::needsDecoding(std::string_view raw,
                                                                bool plain) const {
  if (plain) return false;
  const StringTraits traits = traitsOf(raw, textEnd_);
  return traits.Escaped || (traits.NonASCII && !json::isWellFormedUTF8(raw));
}

// A string that is kept: a view into the text when it needs no decoding, else a decoded copy.
std::string_view SchemaBuilder::storedString(std::string_view raw, bool plain) {
  if (!needsDecoding(raw, plain)) return raw;
  // Decoded in place in the arena; the room it did not need is given back.
  std::size_t room = json::kMaxDecodedGrowth * raw.size();
  char* decoded = arena_.allocateArray<char>(room);
  std::size_t size = json::decodeString(raw, decoded);
  arena_.shrinkLast(decoded, room, size);
  return {decoded, size};
}

// A map's key: a reference to the input when it needs no decoding, else to its decoded copy in
// the store. Where the texts would pass their limit, the rest of the document fills nothing.
TextRef SchemaBuilder::storedKey(std::string_view raw, bool plain) {
  const auto offset = static_cast<std::uint32_t>(raw.data() - text_.data());
  const auto size = static_cast<std::uint32_t>(raw.size());
  if (!needsDecoding(raw, plain)) return {offset, size};
  TextStore& store = root_.Texts.Decoded;
  const std::size_t decoded =
      json::decodeString(raw, store.room(json::kMaxDecodedGrowth * raw.size()));
  const std::uint64_t at = text_.size() + store.size();
  if (at + decoded > textLimit_) {
    typeError_ = {textsTooLargeText(), base::ErrorKind::TooLarge};
    stopped_ = true;
    return {};
  }
  store.keep(decoded);
  return {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(decoded)};
}

// A member key of a record: only matched against the keywords (and quoted in messages), so a
// decoded form, when needed, lives in the reused buffer.
std::string_view SchemaBuilder::memberKey(std::string_view raw, bool plain) {
  if (!needsDecoding(raw, plain)) return raw;
  decoded_.resize(json::kMaxDecodedGrowth * raw.size());
  decoded_.resize(json::decodeString(raw, decoded_.data()));
  return decoded_;
}

}  // namespace jsonschema

namespace json {

// The walk is made here, where it can take the builder's steps inline.
template bool walkValue<jsonschema::SchemaBuilder>(StructuralIndex&, const char*, const char*,
                                                   jsonschema::SchemaBuilder&);

}  // namespace json
