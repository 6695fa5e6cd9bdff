// The reader: one walk over the structural index that checks the JSON grammar and fills the
// records by key, with explicit stacks, so no nesting depth can exhaust the call stack. A text
// it finds malformed is handed to the byte-level check, which words the syntax error.
#include "jsonschema/json_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_order.h"
#include "base/byte_sort.h"
#include "base/word_bytes.h"
#include "jsonschema/char_class.h"
#include "jsonschema/json_grammar.h"
#include "jsonschema/json_scanner.h"
#include "jsonschema/key_match.h"
#include "jsonschema/messages.h"
#include "jsonschema/structural_index.h"
#include "jsonschema/utf8.h"

namespace jsonschema {
namespace {

// Counts of entries and runs are 32 bits, as in the type map: every entry takes at least six
// bytes of text and is filed there too.

// The entries that one "definitions" or "properties" object put on the scratch stack.
struct EntryRun {
  std::uint32_t Begin;
  std::uint32_t End;
  MapKind Map;
};

// One open record, and the map object of it that is open above it, if any: a map's members are
// records of their own, so at most one map of a record is open at a time.
struct Frame {
  Schema* Filled = nullptr;              // made when the first field is written
  std::uint32_t ScratchBegin = 0;        // first scratch entry above it; its own entry is below
  std::uint32_t RunBegin = 0;            // first run of its maps
  std::uint32_t DropBefore[2] = {0, 0};  // by MapKind: a null for the map dropped its earlier runs
  std::uint32_t MapBegin = 0;            // the open map's first scratch entry
  bool IsRoot = false;                   // the Root itself
  bool InMap = false;                    // a map object of it is open
  MapKind Map = MapKind::Definitions;    // which map is open, when one is
  std::uint8_t Shared = 0;               // the shared record in kShared that holds all it has
};

std::uint32_t count32(std::size_t count) { return static_cast<std::uint32_t>(count); }

// Most schemas below the root hold nothing that is kept, or nothing but one of the usual "type"
// names. They share one record: the empty one first, then one per name, and get a record of
// their own only when more is written to them.
const Schema kShared[] = {
    {},
    {"array", {}, {}, {}},
    {"boolean", {}, {}, {}},
    {"integer", {}, {}, {}},
    {"null", {}, {}, {}},
    {"number", {}, {}, {}},
    {"object", {}, {}, {}},
    {"string", {}, {}, {}},
};

// The shared record that holds just `type`, or 0, the empty one, when there is none.
std::uint8_t sharedTypeOnly(std::string_view type) {
  if (type.size() < 4 || type.size() > 7) return 0;
  for (std::uint8_t i = 1; i < std::size(kShared); ++i) {
    if (kShared[i].Type[0] == type[0] && kShared[i].Type == type) return i;
  }
  return 0;
}

// The open containers of a value that is read past, one bit each: set for an object.
class OpenContainers {
 public:
  std::size_t depth() const { return depth_; }
  bool topIsObject() const { return (words_[(depth_ - 1) / 64] >> ((depth_ - 1) % 64)) & 1; }
  void push(bool object) {
    if (depth_ / 64 == words_.size()) words_.push_back(0);
    std::uint64_t& word = words_[depth_ / 64];
    const std::uint64_t bit = std::uint64_t{1} << (depth_ % 64);
    word = object ? word | bit : word & ~bit;
    ++depth_;
  }
  void pop() { --depth_; }

 private:
  std::vector<std::uint64_t> words_;
  std::size_t depth_ = 0;
};

// Whether a string's contents need more than a view: an escape, or a byte of 0x80 or more.
struct StringTraits {
  bool Escaped = false;
  bool NonASCII = false;
};

// Looks at eight bytes at a time; a last word that would reach past the text is read byte by
// byte, and bytes past the string are cleared, so they count as neither.
StringTraits traitsOf(std::string_view raw, const char* textEnd) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::uint64_t high = 0;
  std::uint64_t backslash = 0;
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
    backslash |= base::bytesEqualTo(word, '\\');
    p += take;
    left -= take;
  }
  return {backslash != 0, (high & kHigh) != 0};
}

// Where the reader stands in an object that fills a record or a map.
enum class Position : std::uint8_t {
  ObjectBegin,  // after '{': a key or '}'
  Key,          // at a member's key
  NextMember,   // after a member's value: ',' or '}'
  ScopeEnd,     // after '}': the object on top is done
};

class Reader {
 public:
  Reader(std::string_view text, Root& root, base::Arena& arena)
      : text_(text), end_(text.data() + text.size()), index_(text), root_(root), arena_(arena) {}

  ReadResult read();

 private:
  // The grammar of the objects that fill records and maps. The loop is kept out of read(): inlined
  // there, it compiles to more instructions per member.
  [[gnu::noinline]] bool fillObjects();
  bool member(const char* at, Position& next);
  bool recordValue(Field field, std::string_view key, const char* at, Position& next);
  bool mapValue(std::string_view key, const char* at, Position& next);
  bool stringContents(const char* open, std::string_view& raw, bool& plain);
  bool plainContents(const char* open, const char* close) const;

  // The record half: frames, texts and maps.
  void openRecord(std::string_view key);
  void openMap(MapKind map);
  bool closeFrame();
  void finishRecord(Frame record);
  Schema& targetOf(Frame& frame);
  void storeText(Frame& frame, Field field, std::string_view value);
  bool mismatch(ReadTarget target, std::string_view key, const char* at);
  void noteNullEntry(std::string_view key, MapKind map);
  std::string_view storedString(std::string_view raw, bool plain);
  std::string_view memberKey(std::string_view raw, bool plain);

  // Reading past values that are not kept.
  bool skipValue(const char* at);
  bool skipOpen(std::size_t floor, bool opened);
  bool scalar(const char* at) const;

  std::string_view text_;
  const char* end_;
  StructuralIndex index_;
  Root& root_;
  base::Arena& arena_;

  std::vector<Frame> frames_;
  std::vector<Entry> scratch_;  // entries of the maps of every open record
  std::vector<EntryRun> runs_;  // which map object put which scratch entries there
  OpenContainers open_;         // containers of the value that is read past
  std::string decoded_;         // reused buffer for decoding escapes

  std::string typeError_;
  bool numberMismatch_ = false;
  std::string nullEntry_;
};

ReadResult Reader::read() {
  const char* at = index_.next();
  bool ok;
  if (*at == '{') {
    Frame frame;
    frame.IsRoot = true;
    frame.Filled = &root_;
    frames_.push_back(frame);
    ok = fillObjects();
    if (ok && numberMismatch_ && !frames_.empty()) {
      // The reading ends here, but a syntax error further on still takes precedence.
      for (const Frame& open : frames_) {
        open_.push(true);
        if (open.InMap) open_.push(true);
      }
      frames_.clear();
      ok = skipOpen(0, false);
    }
  } else if (*at == 'n') {
    ok = scalar(at);  // a null leaves the Root empty
  } else {
    ok = mismatch(ReadTarget::Root, {}, at);
  }
  ok = ok && index_.next() == StructuralIndex::endMark() && !index_.malformed();
  if (!ok) return {refusedTextError(text_), {}};
  if (!typeError_.empty()) return {base::Error{std::move(typeError_)}, {}};
  return {{}, base::Error{std::move(nullEntry_)}};
}

// Fills the records of the objects on the frame stack, starting just after the '{' of the top one,
// until the top-level object closes or a number mismatch ends the reading.
bool Reader::fillObjects() {
  Position position = Position::ObjectBegin;
  const char* at = nullptr;
  for (;;) {
    switch (position) {
      case Position::ObjectBegin:
        at = index_.next();
        position = *at == '}' ? Position::ScopeEnd : Position::Key;
        break;
      case Position::Key:
        if (!member(at, position)) return false;
        if (numberMismatch_) return true;
        break;
      case Position::NextMember:
        at = index_.next();
        if (*at == ',') {
          at = index_.next();
          position = Position::Key;
        } else if (*at == '}') {
          position = Position::ScopeEnd;
        } else {
          return false;
        }
        break;
      case Position::ScopeEnd:
        if (closeFrame()) return true;
        position = Position::NextMember;
        break;
    }
  }
}

// One member at its key `at`: the key, the ':' and the value, which either opens an object that
// fills a frame of its own or is read whole. A record's key is decoded only when its field cannot
// be told from the key as written.
bool Reader::member(const char* at, Position& next) {
  if (*at != '"') return false;
  const char* close = index_.next();
  if (*close != '"') return false;
  const std::string_view raw{at + 1, static_cast<std::size_t>(close - at - 1)};
  const Frame& frame = frames_.back();
  if (frame.InMap) {
    const std::string_view key = storedString(raw, plainContents(at, close));
    if (*index_.next() != ':') return false;
    return mapValue(key, index_.next(), next);
  }
  std::string_view key = raw;
  std::optional<Field> field = selectFieldAsWritten(raw, frame.IsRoot);
  if (!field) {
    key = memberKey(raw, plainContents(at, close));
    field = selectField(key, frame.IsRoot);
  }
  if (*index_.next() != ':') return false;
  return recordValue(*field, key, index_.next(), next);
}

// The contents of the string whose opening quote is `open`: its closing quote is the next entry.
// `plain` tells that they hold neither an escape nor a byte of 0x80 or more.
bool Reader::stringContents(const char* open, std::string_view& raw, bool& plain) {
  const char* close = index_.next();
  if (*close != '"') return false;
  raw = {open + 1, static_cast<std::size_t>(close - open - 1)};
  plain = plainContents(open, close);
  return true;
}

// Whether the string between the quotes `open` and `close`, the entry just handed out, holds
// neither an escape nor a byte of 0x80 or more.
bool Reader::plainContents(const char* open, const char* close) const {
  return index_.contentsOf(open, close) == StructuralIndex::Contents::Plain;
}

// A member of a map: an entry, whose schema is an object or null.
bool Reader::mapValue(std::string_view key, const char* at, Position& next) {
  next = Position::NextMember;
  if (*at == '{') {
    openRecord(key);
    next = Position::ObjectBegin;
    return true;
  }
  if (*at == 'n') {
    if (!scalar(at)) return false;
    noteNullEntry(key, frames_.back().Map);
    return true;
  }
  return mismatch(ReadTarget::Schema, key, at);
}

// A member of a record, which selects `field`: a kept text, a map, or a value that is read past.
bool Reader::recordValue(Field field, std::string_view key, const char* at, Position& next) {
  next = Position::NextMember;
  Frame& frame = frames_.back();
  switch (field) {
    case Field::None:
      return skipValue(at);
    case Field::Definitions:
    case Field::Properties: {
      const MapKind map = field == Field::Properties ? MapKind::Properties : MapKind::Definitions;
      if (*at == '{') {
        openMap(map);
        next = Position::ObjectBegin;
        return true;
      }
      if (*at == 'n') {
        if (!scalar(at)) return false;
        frame.DropBefore[static_cast<std::size_t>(map)] = count32(runs_.size());
        return true;
      }
      return mismatch(ReadTarget::Map, key, at);
    }
    default:
      break;
  }
  if (*at == '"') {
    const bool stored = field == Field::Type || field == Field::Reference ||
                        (frame.IsRoot && (field == Field::ID || field == Field::SchemaType));
    if (!stored) return *index_.next() == '"';
    std::string_view raw;
    bool plain;
    if (!stringContents(at, raw, plain)) return false;
    storeText(frame, field, storedString(raw, plain));
    return true;
  }
  if (*at == 'n') return scalar(at);  // a null leaves the text as it was
  return mismatch(ReadTarget::Text, key, at);
}

void Reader::openRecord(std::string_view key) {
  scratch_.push_back({key, nullptr});
  Frame record;
  record.ScratchBegin = count32(scratch_.size());
  record.RunBegin = count32(runs_.size());
  frames_.push_back(record);
}

void Reader::openMap(MapKind map) {
  Frame& record = frames_.back();
  record.InMap = true;
  record.Map = map;
  record.MapBegin = count32(scratch_.size());
}

void Reader::storeText(Frame& frame, Field field, std::string_view value) {
  if (field == Field::Type && frame.Filled == nullptr) {
    if (const std::uint8_t shared = sharedTypeOnly(value); shared != 0) {
      frame.Shared = shared;
      return;
    }
  }
  Schema& target = targetOf(frame);
  switch (field) {
    case Field::Type:
      target.Type = value;
      break;
    case Field::Reference:
      target.Reference = value;
      break;
    case Field::ID:
      root_.ID = value;
      break;
    case Field::SchemaType:
      root_.SchemaType = value;
      break;
    default:
      break;
  }
}

// Reads past the value whose first entry is `at`, checking it.
bool Reader::skipValue(const char* at) {
  if (*at == '"') return *index_.next() == '"';
  if (*at == '{' || *at == '[') {
    const std::size_t floor = open_.depth();
    open_.push(*at == '{');
    return skipOpen(floor, true);
  }
  return scalar(at);
}

// Reads past the open containers above `floor`, just after the opening of the top one when
// `opened`, else after one of its values.
bool Reader::skipOpen(std::size_t floor, bool opened) {
  for (;;) {
    const char* at = index_.next();
    const bool inObject = open_.topIsObject();
    if (*at == (inObject ? '}' : ']')) {
      open_.pop();
      if (open_.depth() == floor) return true;
      opened = false;
      continue;
    }
    if (!opened) {
      if (*at != ',') return false;
      at = index_.next();
    }
    if (inObject) {
      if (*at != '"' || *index_.next() != '"' || *index_.next() != ':') return false;
      at = index_.next();
    }
    if (*at == '{' || *at == '[') {
      open_.push(*at == '{');
      opened = true;
      continue;
    }
    if (*at == '"') {
      if (*index_.next() != '"') return false;
    } else if (!scalar(at)) {
      return false;
    }
    opened = false;
  }
}

// Checks the number or literal that begins at `at`; it must take every byte up to the next blank,
// quote or structural character.
bool Reader::scalar(const char* at) const {
  TokenStop stop;
  switch (*at) {
    case 't':
      stop = literalStop(at, end_, "true");
      break;
    case 'f':
      stop = literalStop(at, end_, "false");
      break;
    case 'n':
      stop = literalStop(at, end_, "null");
      break;
    default:
      if (*at != '-' && !isDigit(*at)) return false;
      stop = numberStop(at, end_);
  }
  return stop.Whole && (stop.At == end_ || kScalarEnd[byteOf(*stop.At)]);
}

Schema& Reader::targetOf(Frame& frame) {
  if (frame.Filled == nullptr) {
    frame.Filled =
        new (arena_.allocate(sizeof(Schema), alignof(Schema))) Schema{kShared[frame.Shared]};
  }
  return *frame.Filled;
}

// Closes the object on top: the open map of the top frame, else its record; true when that was
// the top-level object.
bool Reader::closeFrame() {
  Frame& top = frames_.back();
  if (top.InMap) {
    top.InMap = false;
    runs_.push_back({top.MapBegin, count32(scratch_.size()), top.Map});
    return false;
  }
  const Frame record = top;
  frames_.pop_back();
  finishRecord(record);
  return frames_.empty();
}

bool sortedAndDistinct(const Entry* entries, std::size_t count) {
  return std::adjacent_find(entries, entries + count, [](const Entry& a, const Entry& b) {
           return !base::lessBytes(a.Key, b.Key);
         }) == entries + count;
}

// Keeps the last of each run of equal keys in sorted entries; returns the count.
std::size_t keepLast(Entry* entries, std::size_t count) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 < count && entries[i + 1].Key == entries[i].Key) continue;
    entries[kept++] = entries[i];
  }
  return kept;
}

constexpr auto keyOfEntry = [](const Entry& entry) { return entry.Key; };

// Sorts the record's maps into it and gives the record to its entry. The entries of one map are
// sorted byte-wise by key, keeping the last of equal keys in text order.
void Reader::finishRecord(Frame record) {
  for (int map = 0; map < 2; ++map) {
    const auto kind = static_cast<MapKind>(map);
    std::size_t first = std::max(record.RunBegin, record.DropBefore[map]);
    std::size_t count = 0;
    std::size_t runs = 0;
    const EntryRun* only = nullptr;
    for (std::size_t s = first; s < runs_.size(); ++s) {
      if (runs_[s].Map != kind) continue;
      count += runs_[s].End - runs_[s].Begin;
      only = &runs_[s];
      ++runs;
    }
    if (count == 0) continue;
    Entry* entries = arena_.allocateArray<Entry>(count);
    std::size_t kept = count;
    if (runs == 1) {
      // The usual case, one object for the map: sorted from the scratch stack straight into the
      // record's array.
      const Entry* source = scratch_.data() + only->Begin;
      if (sortedAndDistinct(source, count)) {
        std::copy(source, source + count, entries);
      } else {
        base::sortByBytesInto(source, count, entries, keyOfEntry);
        kept = keepLast(entries, count);
      }
    } else {
      Entry* at = entries;
      for (std::size_t s = first; s < runs_.size(); ++s) {
        const EntryRun& run = runs_[s];
        if (run.Map != kind) continue;
        at = std::copy(scratch_.begin() + static_cast<std::ptrdiff_t>(run.Begin),
                       scratch_.begin() + static_cast<std::ptrdiff_t>(run.End), at);
      }
      if (!sortedAndDistinct(entries, count)) {
        base::sortByBytes(entries, count, keyOfEntry);
        kept = keepLast(entries, count);
      }
    }
    Schema& target = targetOf(record);
    (kind == MapKind::Properties ? target.Properties : target.Definitions) =
        SchemaMap{entries, kept};
  }
  scratch_.resize(record.ScratchBegin);
  runs_.resize(record.RunBegin);
  if (!record.IsRoot) {
    scratch_[record.ScratchBegin - 1].Value =
        record.Filled != nullptr ? record.Filled : &kShared[record.Shared];
  }
}

// Notes a value of the wrong kind at `at` and reads past it. A number ends the filling.
bool Reader::mismatch(ReadTarget target, std::string_view key, const char* at) {
  ValueKind kind;
  switch (*at) {
    case '"':
      kind = ValueKind::String;
      break;
    case '{':
      kind = ValueKind::Object;
      break;
    case '[':
      kind = ValueKind::Array;
      break;
    case 't':
    case 'f':
      kind = ValueKind::Boolean;
      break;
    default:
      if (*at != '-' && !isDigit(*at)) return false;
      kind = ValueKind::Number;
  }
  if (!skipValue(at)) return false;
  if (kind != ValueKind::Number && !typeError_.empty()) return true;
  typeError_ = typeErrorText(kind, target, key);
  if (kind == ValueKind::Number) numberMismatch_ = true;
  return true;
}

void Reader::noteNullEntry(std::string_view key, MapKind map) {
  if (!nullEntry_.empty()) return;
  nullEntry_ = nullEntryText(map, key);
}

// A string that is kept: a view into the text when it needs no decoding, else a decoded copy.
std::string_view Reader::storedString(std::string_view raw, bool plain) {
  if (plain) return raw;
  const StringTraits traits = traitsOf(raw, end_);
  if (!traits.Escaped && (!traits.NonASCII || isWellFormedUTF8(raw))) return raw;
  // Decoded in place in the arena; the room it did not need is given back.
  std::size_t room = kMaxDecodedGrowth * raw.size();
  char* decoded = arena_.allocateArray<char>(room);
  std::size_t size = decodeString(raw, decoded);
  arena_.shrinkLast(decoded, room, size);
  return {decoded, size};
}

// A member key of a record: only matched against the keywords (and quoted in messages), so a
// decoded form, when needed, lives in the reused buffer.
std::string_view Reader::memberKey(std::string_view raw, bool plain) {
  if (plain) return raw;
  const StringTraits traits = traitsOf(raw, end_);
  if (!traits.Escaped && !traits.NonASCII) return raw;
  decoded_.resize(kMaxDecodedGrowth * raw.size());
  decoded_.resize(decodeString(raw, decoded_.data()));
  return decoded_;
}

}  // namespace

base::Error refusedTextError(std::string_view text) {
  std::string syntaxError = syntaxErrorOf(text);
  if (syntaxError.empty()) return {checksDisagreeText()};
  return {std::move(syntaxError)};
}

ReadResult readDocument(std::string_view text, Root& root, base::Arena& arena) {
  Reader reader(text, root, arena);
  return reader.read();
}

}  // namespace jsonschema
