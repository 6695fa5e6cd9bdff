// The reader: one pass that checks the JSON grammar and fills the records by key, with an explicit
// stack, so no nesting depth can exhaust the call stack.
#include "jsonschema/json_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/quote.h"
#include "jsonschema/char_class.h"
#include "jsonschema/json_scanner.h"
#include "jsonschema/key_match.h"
#include "jsonschema/utf8.h"

namespace jsonschema {
namespace {

enum class Kind : std::uint8_t { String, Number, Boolean, Array, Object };

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::String:
      return "string";
    case Kind::Number:
      return "number";
    case Kind::Boolean:
      return "boolean";
    case Kind::Array:
      return "array";
    case Kind::Object:
      return "object";
  }
  return "";
}

enum class Target : std::uint8_t { Text, Map, Schema, Root };

const char* targetName(Target target) {
  switch (target) {
    case Target::Text:
      return "a text";
    case Target::Map:
      return "a map";
    case Target::Schema:
      return "a schema";
    case Target::Root:
      return "the root";
  }
  return "";
}

// The entries that one "definitions" or "properties" object put on the scratch stack.
struct EntryRun {
  std::size_t Begin;
  std::size_t End;
  bool Properties;
};

// One open JSON object that is being filled: a record, or a map of the record below it.
struct Frame {
  bool IsMap = false;
  bool IsRoot = false;                 // record: the Root itself
  bool Properties = false;             // map: "properties" rather than "definitions"
  Schema* Filled = nullptr;            // record: made when the first field is written
  const Schema* Shared = nullptr;      // record: a shared one that holds all it has so far
  std::size_t EntryIndex = 0;          // record below the root: its entry on the scratch stack
  std::size_t ScratchBegin = 0;        // first scratch entry above this frame
  std::size_t RunBegin = 0;            // record: first run of its maps
  std::size_t DropBefore[2] = {0, 0};  // record: a null for the map dropped its earlier runs
};

const Schema kEmptySchema{};

// Most schemas below the root hold nothing that is kept but one of the usual "type" names. They
// share one record per name, and get a record of their own only when more is written to them.
const Schema kTypeOnly[] = {
    {"array", {}, {}, {}},  {"boolean", {}, {}, {}}, {"integer", {}, {}, {}}, {"null", {}, {}, {}},
    {"number", {}, {}, {}}, {"object", {}, {}, {}},  {"string", {}, {}, {}},
};

const Schema* sharedTypeOnly(std::string_view type) {
  if (type.size() < 4 || type.size() > 7) return nullptr;
  for (const Schema& shared : kTypeOnly) {
    if (shared.Type[0] == type[0] && shared.Type == type) return &shared;
  }
  return nullptr;
}

class Reader : private JsonScanner {
 public:
  Reader(std::string_view text, Root& root, base::Arena& arena)
      : JsonScanner(text), root_(root), arena_(arena) {}

  ReadResult read();

 private:
  bool fill();
  bool closeFrame();
  void finishRecord(Frame record);
  Schema& targetOf(Frame& frame);
  bool mismatch(Target target, std::string_view key);
  void noteNullEntry(std::string_view key, bool properties);
  bool readStoredString(std::string_view& out);
  bool readMemberKey(std::string_view& out);

  Root& root_;
  base::Arena& arena_;

  std::vector<Frame> frames_;
  std::vector<Entry> scratch_;  // entries of the maps of every open record
  std::vector<EntryRun> runs_;  // which map object put which scratch entries there
  std::string decoded_;         // reused buffer for decoding escapes

  std::string typeError_;
  bool numberMismatch_ = false;
  std::string nullEntry_;
};

ReadResult Reader::read() {
  skipWhitespace();
  bool ok;
  if (p_ == end_) {
    ok = failAt(p_, Place::ValueStart);
  } else if (*p_ == '{') {
    ++p_;
    Frame frame;
    frame.IsRoot = true;
    frame.Filled = &root_;
    frames_.push_back(frame);
    ok = fill();
  } else if (*p_ == 'n') {
    ok = readLiteral("null");  // leaves the Root empty
  } else {
    ok = mismatch(Target::Root, {});
  }
  if (ok && numberMismatch_ && !frames_.empty()) {
    // The reading ends here, but a syntax error further on still takes precedence.
    std::size_t open = frames_.size();
    frames_.clear();
    ok = skipRestOf(open);
  }
  if (ok) {
    skipWhitespace();
    if (p_ != end_) ok = failAt(p_, Place::AfterTopLevel);
  }
  if (!ok) return {base::Error{std::move(syntaxError_)}, {}};
  if (!typeError_.empty()) return {base::Error{std::move(typeError_)}, {}};
  return {{}, base::Error{std::move(nullEntry_)}};
}

// Fills the records of the objects on the frame stack, starting just after the '{' of the top one,
// until the top-level object closes or a number mismatch ends the reading.
bool Reader::fill() {
  bool first = true;
  for (;;) {
    skipWhitespace();
    if (p_ == end_) return failAt(p_, first ? Place::ObjectKey : Place::AfterMember);
    if (*p_ == '}') {
      ++p_;
      if (closeFrame()) return true;
      first = false;
      continue;
    }
    if (!first) {
      if (*p_ != ',') return failAt(p_, Place::AfterMember);
      ++p_;
      skipWhitespace();
    }
    first = false;
    if (p_ == end_ || *p_ != '"') return failAt(p_, Place::ObjectKey);

    Frame& frame = frames_.back();
    std::string_view key;
    if (!(frame.IsMap ? readStoredString(key) : readMemberKey(key))) return false;
    skipWhitespace();
    if (p_ == end_ || *p_ != ':') return failAt(p_, Place::AfterKey);
    ++p_;
    skipWhitespace();
    if (p_ == end_) return failAt(p_, Place::ValueStart);

    if (frame.IsMap) {
      if (*p_ == '{') {
        ++p_;
        scratch_.push_back({key, nullptr});
        Frame record;
        record.EntryIndex = scratch_.size() - 1;
        record.ScratchBegin = scratch_.size();
        record.RunBegin = runs_.size();
        frames_.push_back(record);  // invalidates `frame`
        first = true;
        continue;
      }
      if (*p_ == 'n') {
        if (!readLiteral("null")) return false;
        noteNullEntry(key, frame.Properties);
      } else if (!mismatch(Target::Schema, key)) {
        return false;
      }
      if (numberMismatch_) return true;
      continue;
    }

    Field field = selectField(key, frame.IsRoot);
    switch (field) {
      case Field::None:
        if (*p_ == '"') {
          if (!skipString()) return false;
        } else if (!skip()) {
          return false;
        }
        break;
      case Field::Definitions:
      case Field::Properties: {
        bool properties = field == Field::Properties;
        if (*p_ == '{') {
          ++p_;
          Frame map;
          map.IsMap = true;
          map.Properties = properties;
          map.ScratchBegin = scratch_.size();
          frames_.push_back(map);  // invalidates `frame`
          first = true;
          continue;
        }
        if (*p_ == 'n') {
          if (!readLiteral("null")) return false;
          frame.DropBefore[properties] = runs_.size();
        } else if (!mismatch(Target::Map, key)) {
          return false;
        }
        break;
      }
      default: {
        if (*p_ == '"') {
          bool stored = field == Field::Type || field == Field::Reference ||
                        (frame.IsRoot && (field == Field::ID || field == Field::SchemaType));
          if (!stored) {
            if (!skipString()) return false;
            break;
          }
          std::string_view value;
          if (!readStoredString(value)) return false;
          if (field == Field::Type && frame.Filled == nullptr) {
            if (const Schema* shared = sharedTypeOnly(value)) {
              frame.Shared = shared;
              break;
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
        } else if (*p_ == 'n') {
          if (!readLiteral("null")) return false;  // a null leaves the text as it was
        } else if (!mismatch(Target::Text, key)) {
          return false;
        }
        break;
      }
    }
    if (numberMismatch_) return true;
  }
}

Schema& Reader::targetOf(Frame& frame) {
  if (frame.Filled == nullptr) {
    frame.Filled = new (arena_.allocate(sizeof(Schema), alignof(Schema)))
        Schema{frame.Shared != nullptr ? *frame.Shared : Schema{}};
  }
  return *frame.Filled;
}

// Closes the object on top of the frame stack; true when that was the top-level object.
bool Reader::closeFrame() {
  Frame frame = frames_.back();
  frames_.pop_back();
  if (frame.IsMap) {
    runs_.push_back({frame.ScratchBegin, scratch_.size(), frame.Properties});
    return false;
  }
  finishRecord(frame);
  return frames_.empty();
}

// Sorts entries byte-wise by key, keeping the last of equal keys in text order; returns the count.
std::size_t sortAndKeepLast(Entry* entries, std::size_t count) {
  auto keyOf = [](const Entry& entry) { return entry.Key; };
  if (std::adjacent_find(entries, entries + count, [](const Entry& a, const Entry& b) {
        return !base::lessBytes(a.Key, b.Key);
      }) == entries + count) {
    return count;
  }
  base::sortByBytes(entries, count, keyOf);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 < count && entries[i + 1].Key == entries[i].Key) continue;
    entries[kept++] = entries[i];
  }
  return kept;
}

// Sorts the record's maps into it and gives the record to its entry.
void Reader::finishRecord(Frame record) {
  for (int map = 0; map < 2; ++map) {
    bool properties = map == 1;
    std::size_t first = std::max(record.RunBegin, record.DropBefore[map]);
    std::size_t count = 0;
    for (std::size_t s = first; s < runs_.size(); ++s) {
      if (runs_[s].Properties == properties) count += runs_[s].End - runs_[s].Begin;
    }
    if (count == 0) continue;
    Entry* entries = arena_.allocateArray<Entry>(count);
    Entry* at = entries;
    for (std::size_t s = first; s < runs_.size(); ++s) {
      const EntryRun& run = runs_[s];
      if (run.Properties != properties) continue;
      at = std::copy(scratch_.begin() + static_cast<std::ptrdiff_t>(run.Begin),
                     scratch_.begin() + static_cast<std::ptrdiff_t>(run.End), at);
    }
    SchemaMap sorted{entries, sortAndKeepLast(entries, count)};
    Schema& target = targetOf(record);
    (properties ? target.Properties : target.Definitions) = sorted;
  }
  scratch_.resize(record.ScratchBegin);
  runs_.resize(record.RunBegin);
  if (!record.IsRoot) {
    scratch_[record.EntryIndex].Value = record.Filled != nullptr   ? record.Filled
                                        : record.Shared != nullptr ? record.Shared
                                                                   : &kEmptySchema;
  }
}

// Notes a value of the wrong kind at p_ and reads past it. A number ends the filling.
bool Reader::mismatch(Target target, std::string_view key) {
  Kind kind;
  switch (*p_) {
    case '"':
      kind = Kind::String;
      break;
    case '{':
      kind = Kind::Object;
      break;
    case '[':
      kind = Kind::Array;
      break;
    case 't':
    case 'f':
      kind = Kind::Boolean;
      break;
    default:
      if (*p_ != '-' && !isDigit(*p_)) return failAt(p_, Place::ValueStart);
      kind = Kind::Number;
  }
  if (!skip()) return false;
  if (kind != Kind::Number && !typeError_.empty()) return true;
  typeError_ = std::string("type error: cannot read a JSON ") + kindName(kind) + " into " +
               targetName(target);
  if (target != Target::Root) typeError_ += " (key " + base::quoteText(key) + ")";
  if (kind == Kind::Number) numberMismatch_ = true;
  return true;
}

void Reader::noteNullEntry(std::string_view key, bool properties) {
  if (!nullEntry_.empty()) return;
  nullEntry_ = std::string("the ") + (properties ? "\"properties\"" : "\"definitions\"") +
               " entry " + base::quoteText(key) + " is null, not a schema";
}

// A string that is kept: a view into the text when it needs no decoding, else a decoded copy.
bool Reader::readStoredString(std::string_view& out) {
  std::string_view raw;
  bool escaped = false;
  bool nonASCII = false;
  if (!scanString(raw, escaped, nonASCII)) return false;
  if (!escaped && (!nonASCII || isWellFormedUTF8(raw))) {
    out = raw;
    return true;
  }
  // Decoded in place in the arena; the room it did not need is given back.
  std::size_t room = kMaxDecodedGrowth * raw.size();
  char* decoded = arena_.allocateArray<char>(room);
  std::size_t size = decodeString(raw, decoded);
  arena_.shrinkLast(decoded, room, size);
  out = {decoded, size};
  return true;
}

// A member key of a record: only matched against the keywords (and quoted in messages), so a
// decoded form, when needed, lives in the reused buffer.
bool Reader::readMemberKey(std::string_view& out) {
  std::string_view raw;
  bool escaped = false;
  bool nonASCII = false;
  if (!scanString(raw, escaped, nonASCII)) return false;
  if (!escaped && !nonASCII) {
    out = raw;
    return true;
  }
  decoded_.resize(kMaxDecodedGrowth * raw.size());
  decoded_.resize(decodeString(raw, decoded_.data()));
  out = decoded_;
  return true;
}

}  // namespace

ReadResult readDocument(std::string_view text, Root& root, base::Arena& arena) {
  Reader reader(text, root, arena);
  return reader.read();
}

}  // namespace jsonschema
