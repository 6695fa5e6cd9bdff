// The builder: takes the tokens of the walk and fills the schema records by key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/arena.h"
#include "base/error.h"
#include "base/pod_array.h"
#include "json/structural_index.h"
#include "json/walk.h"
#include "jsonschema/key_match.h"
#include "jsonschema/messages.h"
#include "jsonschema/records.h"

namespace jsonschema {

// Owns the records while they are built: the open ones, the entries of their maps and the order
// of those. Containers that fill nothing are not taken, so the walk reads them past; after a number
// of the wrong kind, which ends the filling, nothing more is taken or kept.
class SchemaBuilder {
 public:
  // The texts may take up to `textLimit` bytes, input and decoded texts together.
  SchemaBuilder(const json::StructuralIndex& index, std::string_view text, Root& root,
                base::Arena& arena, std::uint64_t textLimit)
      : index_(index),
        text_(text),
        textEnd_(text.data() + text.size()),
        root_(root),
        arena_(arena),
        textLimit_(textLimit) {}

  // The walk's tokens; a key or string comes with its two quotes.
  bool objectBegin(const char* at);
  void objectEnd();
  bool arrayBegin(const char* at);
  void arrayEnd() {}
  void key(const char* open, const char* close);
  void string(const char* open, const char* close);
  void scalar(const char* at, json::ScalarKind kind);

  // The type error that counts, if any: the first one in text order, or a number's.
  base::Error takeTypeError() { return std::move(typeError_); }
  // The first map entry, in text order, whose value was null.
  base::Error takeNullEntry() { return std::move(nullEntry_); }

 private:
  // What the next value fills: the root, a member of a record (by its key's field), or an entry of
  // the open map.
  enum class Slot : std::uint8_t { Root, Member, Entry };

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
    std::uint32_t DropBefore[2] = {0, 0};  // by MapKind: a null for the map dropped earlier runs
    std::uint32_t MapBegin = 0;            // the open map's first scratch entry
    bool IsRoot = false;                   // the Root itself
    bool InMap = false;                    // a map object of it is open
    MapKind Map = MapKind::Definitions;    // which map is open, when one is
    std::uint8_t Shared = 0;               // the shared record in kShared that holds all it has
  };

  void refuse(ValueKind kind, const char* at);
  [[gnu::cold]] void noteNullEntry(const char* at);
  std::uint64_t offsetOf(const char* at) const {
    return static_cast<std::uint64_t>(at - text_.data());
  }
  ReadTarget target() const;

  void openRecord();
  void closeFrame();
  void sortMaps(Frame& record);
  void fillMap(Frame& record, MapKind kind, const Entry* entries, std::size_t count);
  Schema& filledOf(Frame& frame);
  void storeText(Frame& frame, std::string_view value);
  bool plain(const char* open, const char* close) const;
  bool needsDecoding(std::string_view raw, bool plain) const;
  std::string_view storedString(std::string_view raw, bool plain);
  TextRef storedKey(std::string_view raw, bool plain);
  std::string_view memberKey(std::string_view raw, bool plain);

  const json::StructuralIndex& index_;
  std::string_view text_;
  const char* textEnd_;
  Root& root_;
  base::Arena& arena_;
  std::uint64_t textLimit_;

  Slot slot_ = Slot::Root;
  SchemaField field_ = SchemaField::None;  // the field the last key of a record selected
  std::string_view key_;  // the last key, decoded: the entry's key, or quoted in messages
  TextRef entryKey_;      // the last key of a map, kept
  bool stopped_ = false;  // a number of the wrong kind ended the filling

  base::PodArray<Frame> frames_;
  base::PodArray<Entry> scratch_;  // entries of the maps of every open record
  base::PodArray<EntryRun> runs_;  // which map object put which scratch entries there
  std::string decoded_;            // reused buffer for decoding a record's keys

  base::Error typeError_;
  base::Error nullEntry_;
};

}  // namespace jsonschema

namespace json {

// Made with the builder's own code, so that its steps are taken inline.
extern template bool walkValue<jsonschema::SchemaBuilder>(StructuralIndex&, const char*,
                                                          const char*, jsonschema::SchemaBuilder&);

}  // namespace json
