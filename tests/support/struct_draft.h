// Struct maps written by hand, for the tests of what takes a struct map: test code only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "gostruct/naming.h"
#include "gostruct/struct_map.h"
#include "jsonschema/records.h"
#include "jsonschema/type_map.h"

namespace schemastruct_test {

// A field as it is written by hand: its key, which is its JSON name and gives its Go name, and
// its type text.
struct FieldDraft {
  std::string_view Key;
  std::string_view Type;
};

// A struct with a list of fields of its own, as a struct map is written by hand.
struct StructDraft {
  std::string_view Name;
  std::vector<FieldDraft> Fields;
};

// The struct map of the drafts, in their order, each ID the draft's name in the root container,
// with the texts that a parsed document would hold for it: entries of its own for the keys, and
// a type text that is no fixed Go type and no pointer to the field's own struct kept as a struct
// name. The map points into it, so it stays where it is made.
class DraftMap {
 public:
  explicit DraftMap(const std::vector<StructDraft>& drafts) {
    std::size_t fieldCount = 0;
    for (const StructDraft& draft : drafts) fieldCount += draft.Fields.size();
    // Reserved whole: fields point at the entries, and structs at runs of the fields.
    entries_.reserve(fieldCount);
    structs_.AllFields.reserve(fieldCount);
    structs_.Document = &document_;
    for (const StructDraft& draft : drafts) {
      const std::size_t begin = structs_.AllFields.size();
      for (const FieldDraft& field : draft.Fields) {
        entries_.push_back({keepKey(field.Key), nullptr});
        structs_.AllFields.push_back({&entries_.back(), typeOf(field), 0});
      }
      const std::string_view name = keep(draft.Name);
      structs_.Structs.push_back({jsonschema::TypePath{jsonschema::TypeMap::kRootContainer, name},
                                  name,
                                  {structs_.AllFields.data() + begin, draft.Fields.size()}});
    }
    structs_.StructNames.Text = typeTexts_.data();
  }
  DraftMap(const DraftMap&) = delete;
  DraftMap& operator=(const DraftMap&) = delete;

  const gostruct::StructMap& map() const { return structs_; }

 private:
  std::string_view keep(std::string_view text) { return texts_.emplace_back(text); }

  // A key goes into the document's store of decoded texts, as a decoded key of a parsed one.
  jsonschema::TextRef keepKey(std::string_view key) {
    jsonschema::TextStore& store = document_.Texts.Decoded;
    const auto offset = static_cast<std::uint32_t>(store.size());
    std::copy(key.begin(), key.end(), store.room(key.size()));
    store.keep(key.size());
    return {offset, static_cast<std::uint32_t>(key.size())};
  }

  std::uint32_t typeOf(const FieldDraft& field) {
    for (std::uint32_t type = 0; type < std::size(gostruct::kGoTypeTexts); ++type) {
      if (field.Type == gostruct::kGoTypeTexts[type]) return type;
    }
    if (field.Type == "*" + gostruct::getGolangName(field.Key)) return gostruct::kOwnPointerType;
    typeTexts_.append(field.Type);
    structs_.StructNames.Ends.push_back(typeTexts_.size());
    return gostruct::kStructNameType +
           static_cast<std::uint32_t>(structs_.StructNames.Ends.size() - 1);
  }

  jsonschema::Root document_;
  std::deque<std::string> texts_;  // a deque keeps each text in its place
  std::vector<jsonschema::Entry> entries_;
  std::string typeTexts_;
  gostruct::StructMap structs_;
};

}  // namespace schemastruct_test
