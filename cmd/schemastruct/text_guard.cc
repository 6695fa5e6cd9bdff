// Refusing document texts that would turn into code, or break the Go text, once written.
#include "text_guard.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cmd/schemastruct/fetch_fields_ahead.h"
#include "cmd/schemastruct/messages.h"
#include "cmd/schemastruct/name_bytes.h"

namespace schemastruct {
namespace {

enum ByteClass : std::uint8_t {
  kAllowed = 0,
  kRefused = 1,
  kSlash = 2,  // refused only when a '/' or '*' follows: the start of a comment
};

constexpr void refuseControlBytes(std::array<std::uint8_t, 256>& table) {
  for (std::size_t b = 0; b < 0x20; ++b) table[b] = kRefused;
  table[0x7F] = kRefused;
}

constexpr void refuseBytes(std::array<std::uint8_t, 256>& table, std::string_view bytes) {
  for (char c : bytes) table[static_cast<unsigned char>(c)] = kRefused;
}

// Struct names, Go field names and type texts stand bare in the source.
constexpr std::array<std::uint8_t, 256> makeNameTable() {
  std::array<std::uint8_t, 256> table{};
  refuseControlBytes(table);
  refuseBytes(table, "\"'`\\;");
  table['/'] = kSlash;
  return table;
}
inline constexpr std::array<std::uint8_t, 256> kNameBytes = makeNameTable();

// JSON names stand inside "..." inside a raw string literal `...`.
constexpr std::array<std::uint8_t, 256> makeTagTable() {
  std::array<std::uint8_t, 256> table{};
  refuseControlBytes(table);
  refuseBytes(table, "`\"\\");
  return table;
}
inline constexpr std::array<std::uint8_t, 256> kTagBytes = makeTagTable();

constexpr bool tablesMarkOnlyNameBytesToCheck() {
  for (std::size_t b = 0; b < 256; ++b) {
    const bool marked = kNameBytes[b] != kAllowed || kTagBytes[b] != kAllowed;
    if (marked != isNameByteToCheck(static_cast<unsigned char>(b))) return false;
  }
  return true;
}
static_assert(tablesMarkOnlyNameBytesToCheck());

// The classes of all bytes of `text`, or-ed: kAllowed when every byte is. Eight lookups a step,
// or-ed among themselves before the running value, so they wait neither on it nor on the loop.
inline std::uint8_t classesOf(std::string_view text, const std::array<std::uint8_t, 256>& table) {
  // Both tables mark only bytes that the name check looks for, so a long text that holds none of
  // those is allowed without a lookup.
  if (text.size() >= 64 && clearOfNameBytes(text)) return kAllowed;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  int seen = 0;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    seen |= table[p[i]] | table[p[i + 1]] | table[p[i + 2]] | table[p[i + 3]] | table[p[i + 4]] |
            table[p[i + 5]] | table[p[i + 6]] | table[p[i + 7]];
  }
  for (; i < size; ++i) seen |= table[p[i]];
  return static_cast<std::uint8_t>(seen);
}

// The offending byte or pair of `text`, or an empty view when the text may be written.
std::string_view findOffence(std::string_view text, const std::array<std::uint8_t, 256>& table) {
  if (classesOf(text, table) == kAllowed) return {};
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t cls = table[static_cast<unsigned char>(text[i])];
    if (cls == kAllowed) continue;
    if (cls == kRefused) return text.substr(i, 1);
    if (i + 1 < size && (text[i + 1] == '/' || text[i + 1] == '*')) return text.substr(i, 2);
  }
  return {};
}

// Out of line, so the checks carry nothing of the message but a call.
[[gnu::cold]] base::Error refuse(RefusedText what, std::string_view text, std::string_view offence,
                                 const std::string_view* owner, const std::string_view* field) {
  return {refusalText(what, text, offence, owner, field), base::ErrorKind::RefusedName,
          base::kNoOffset, std::string(text)};
}

// Where `text` starts in `input`, for a text that lies in it rather than in a decoded copy.
std::uint64_t offsetIn(std::string_view input, std::string_view text) {
  const std::less_equal<const char*> notAfter;
  if (!notAfter(input.data(), text.data()) ||
      !notAfter(text.data() + text.size(), input.data() + input.size())) {
    return base::kNoOffset;
  }
  return static_cast<std::uint64_t>(text.data() - input.data());
}

}  // namespace

base::Error checkFieldTexts(std::string_view structName, std::string_view name,
                            std::string_view type, std::string_view jsonName) {
  if (std::string_view bad = findOffence(name, kNameBytes); !bad.empty()) {
    return refuse(RefusedText::FieldName, name, bad, &structName, nullptr);
  }
  if (std::string_view bad = findOffence(type, kNameBytes); !bad.empty()) {
    return refuse(RefusedText::FieldType, type, bad, &structName, &name);
  }
  if (std::string_view bad = findOffence(jsonName, kTagBytes); !bad.empty()) {
    return refuse(RefusedText::JSONName, jsonName, bad, &structName, &name);
  }
  return {};
}

base::Error checkGoSource(const gostruct::StructMap& structs, std::string_view input) {
  // Field types are mostly fixed Go types, clean by themselves, or pointers, clean where the Go
  // name is; the struct names they refer to repeat, and the last clean one is not looked at again.
  std::uint32_t cleanType = 0;
  for (const gostruct::Struct& s : structs.Structs) {
    if (std::string_view bad = findOffence(s.Name, kNameBytes); !bad.empty()) {
      base::Error refused = refuse(RefusedText::StructName, s.Name, bad, nullptr, nullptr);
      refused.Offset = offsetIn(input, s.Name);
      return refused;
    }
    for (const gostruct::Field& f : s.Fields) {
      fetchFieldsAhead(structs, f);
      // The Go name is the key without "_", which either table allows, and perhaps a letter
      // upper-cased, so the key's bytes tell for both; the name table refuses every byte that
      // the tag table does, so one pass over the key without a branch per byte tells that
      // nearly every field is clean. Only where it is not is the Go name derived.
      const std::string_view key = gostruct::fieldJSONName(structs, f);
      std::uint8_t classes = classesOf(key, kNameBytes);
      if (f.Type >= gostruct::kStructNameType && f.Type != cleanType) {
        const std::uint8_t typeClasses = classesOf(gostruct::fieldTypeHead(structs, f), kNameBytes);
        if (typeClasses == kAllowed) cleanType = f.Type;
        classes |= typeClasses;
      }
      if (classes == kAllowed) continue;
      if (base::Error refused = checkFieldTexts(s.Name, gostruct::fieldName(structs, f),
                                                gostruct::fieldType(structs, f), key)) {
        refused.Offset = offsetIn(input, key);
        return refused;
      }
    }
  }
  return {};
}

}  // namespace schemastruct
