// Fuzz target for Parse: agreement with a plain grammar check, well-formed records, the type map
// against a walk of its own, the same outcome whatever the whitespace between tokens, and the
// same outcome on every path of the structural index; and the string decoder and UTF-8 check
// against their character-at-a-time forms, on the input taken as a literal's contents.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/respace.h"
#include "fuzz/simple_json_check.h"
#include "json/grammar.h"
#include "json/structural_index.h"
#include "json/utf8.h"
#include "jsonschema/jsonschema.h"
#include "jsonschema/type_map.h"
#include "tests/support/record_dump.h"

namespace {

using jsonschema::Root;
using jsonschema::Schema;
using jsonschema::SchemaMap;

// About 200 levels of nesting.
constexpr std::size_t kMaxContainerSize = 2400;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Every failure is one of the reader's or Parse's own kinds, printable on one line.
void checkErrorText(std::string_view error) {
  fuzz::require(startsWith(error, "syntax error at line ") ||
                    startsWith(error, "type error: cannot read a JSON ") ||
                    error == "JSON schema must have a $schema key" ||
                    startsWith(error, "the \"properties\" entry ") ||
                    startsWith(error, "the \"definitions\" entry "),
                "the error is of no known kind", error);
  for (char c : error) {
    fuzz::require(static_cast<unsigned char>(c) >= 0x20, "the error holds a control byte", error);
  }
}

void checkText(std::string_view text) {
  fuzz::require(fuzz::isUTF8(text), "a stored text is not well-formed UTF-8", text);
}

// Keys well-formed and strictly ascending, every entry with a schema, each schema queued.
void checkMap(const Root& root, const SchemaMap& map, std::vector<const Schema*>& pending) {
  for (std::size_t i = 0; i < map.Size; ++i) {
    const jsonschema::Entry& entry = map.Data[i];
    const std::string_view key = root.keyOf(entry);
    checkText(key);
    if (i > 0) {
      fuzz::require(root.keyOf(map.Data[i - 1]) < key, "map keys are not strictly ascending",
                    root.keyOf(map.Data[i - 1]), key);
    }
    fuzz::require(entry.Value != nullptr, "an accepted document holds an entry without schema",
                  key);
    pending.push_back(entry.Value);
  }
}

void checkRecords(const Root& root) {
  fuzz::require(!root.SchemaType.empty(), "accepted without a $schema text");
  checkText(root.ID);
  checkText(root.SchemaType);
  std::vector<const Schema*> pending = {&root};
  while (!pending.empty()) {
    const Schema* s = pending.back();
    pending.pop_back();
    checkText(s->Type);
    checkText(s->Reference);
    checkMap(root, s->Definitions, pending);
    checkMap(root, s->Properties, pending);
  }
}

// The type map as a plain preorder walk builds it: register, then definitions, then properties,
// each map in key order, a later registration under an equal path replacing the earlier. Gives
// up (returns false) on very deep documents, whose path texts grow with the square of the depth.
bool expectTypes(const Root& root, std::map<std::string, const Schema*>& types) {
  struct Visit {
    std::string Container;
    std::string_view Name;
    const Schema* Value;
  };
  std::vector<Visit> pending = {{"#", root.ID, &root}};
  while (!pending.empty()) {
    Visit visit = std::move(pending.back());
    pending.pop_back();
    const Schema* s = visit.Value;
    if (visit.Container.size() > kMaxContainerSize) return false;
    if (!s->Properties.empty()) {
      types[visit.Container + "/" + std::string(visit.Name)] = s;
    }
    // Pushed in reverse, so they come off the stack in walking order.
    for (std::size_t i = s->Properties.Size; i-- > 0;) {
      const jsonschema::Entry& e = s->Properties.Data[i];
      pending.push_back({visit.Container + "/properties", root.keyOf(e), e.Value});
    }
    for (std::size_t i = s->Definitions.Size; i-- > 0;) {
      const jsonschema::Entry& e = s->Definitions.Data[i];
      pending.push_back({visit.Container + "/definitions", root.keyOf(e), e.Value});
    }
  }
  return true;
}

void checkTypeMap(const Root& root) {
  const jsonschema::TypeMap types = root.ExtractTypes();
  std::map<std::string, const Schema*> expected;
  if (!expectTypes(root, expected)) return;
  fuzz::require(types.size() == expected.size(), "the type map has the wrong number of entries");
  auto want = expected.begin();
  for (const jsonschema::TypeEntry& entry : types.entries()) {
    std::string text = types.text(entry.Path);
    fuzz::require(text == want->first, "the type map holds other paths", text, want->first);
    fuzz::require(entry.Value == want->second, "a type path refers to the wrong schema", text);
    const jsonschema::TypeEntry* found = types.find(text);
    fuzz::require(found == &entry, "find() misses a path of the type map", text);
    ++want;
  }
  fuzz::require(types.find("#") == nullptr && types.find("") == nullptr,
                "find() answers for a text that is no type path");
}

// Two parses of one document spelled with other whitespace hold equal records.
void requireSameRecords(const Root& a, const Root& b) {
  fuzz::require(a.ID == b.ID && a.SchemaType == b.SchemaType, "root texts differ after re-spacing");
  std::vector<std::pair<const Schema*, const Schema*>> pending = {{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    fuzz::require(x->Type == y->Type && x->Reference == y->Reference,
                  "schema texts differ after re-spacing", x->Type, y->Type);
    for (int which = 0; which < 2; ++which) {
      const SchemaMap& m = which == 0 ? x->Definitions : x->Properties;
      const SchemaMap& n = which == 0 ? y->Definitions : y->Properties;
      fuzz::require(m.Size == n.Size, "map sizes differ after re-spacing");
      for (std::size_t i = 0; i < m.Size; ++i) {
        const std::string_view key = a.keyOf(m.Data[i]);
        fuzz::require(key == b.keyOf(n.Data[i]), "map keys differ after re-spacing", key,
                      b.keyOf(n.Data[i]));
        fuzz::require((m.Data[i].Value == nullptr) == (n.Data[i].Value == nullptr),
                      "null entries differ after re-spacing", key);
        if (m.Data[i].Value != nullptr) pending.emplace_back(m.Data[i].Value, n.Data[i].Value);
      }
    }
  }
}

void checkRespaced(std::string_view text, const base::Result<Root>& original, std::size_t pattern) {
  const std::string respaced = fuzz::respace(text, pattern);
  const fuzz::ExactCopy copy(respaced);
  const base::Result<Root> again = jsonschema::Parse(copy.text());
  fuzz::require(again.Err.Text == original.Err.Text, "re-spacing changed the outcome",
                original.Err.Text, again.Err.Text);
  if (!original.Err) requireSameRecords(original.Value, again.Value);
}

std::string outcomeOf(const base::Result<Root>& parsed) {
  return parsed.Err ? "error: " + parsed.Err.Text : jsonschema::dumpRecords(parsed.Value);
}

// Every other path of the structural index reads the text as the portable one does.
void checkIndexPaths(std::string_view text) {
  using json::IndexPath;
  const IndexPath before = json::selectedIndexPath();
  json::selectIndexPath(IndexPath::Scalar);
  const std::string want = outcomeOf(jsonschema::Parse(text));
  for (IndexPath path : json::kIndexPaths) {
    if (path == IndexPath::Scalar || !json::selectIndexPath(path)) continue;
    const std::string got = outcomeOf(jsonschema::Parse(text));
    fuzz::require(got == want, "an index path reads otherwise than the portable one",
                  json::indexPathName(path), got);
  }
  json::selectIndexPath(before);
}

std::string decodedBy(std::size_t (*decode)(std::string_view, char*), std::string_view raw) {
  std::vector<char> out(json::kMaxDecodedGrowth * raw.size());
  return {out.data(), decode(raw, out.data())};
}

// The input as the contents of a string literal, a backslash that begins no escape dropped.
void checkStringDecoders(std::string_view text) {
  std::string raw;
  for (const char* p = text.data(); p < text.data() + text.size(); ++p) {
    if (*p != '\\') {
      raw += *p;
      continue;
    }
    const json::TokenStop escape = json::escapeStop(p + 1, text.data() + text.size());
    if (escape.Whole) {
      raw.append(p, escape.At);
      p = escape.At - 1;
    }
  }
  const fuzz::ExactCopy copy(raw);
  fuzz::require(decodedBy(json::decodeString, copy.text()) ==
                    decodedBy(json::decodeStringScalar, copy.text()),
                "the window-wise decoder decodes otherwise than the scalar one");
  fuzz::require(json::isWellFormedUTF8(copy.text()) == json::isWellFormedUTF8Scalar(copy.text()),
                "the window-wise UTF-8 check answers otherwise than the scalar one");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::ExactCopy input(data, size);
  const std::string_view text = input.text();
  const base::Result<Root> parsed = jsonschema::Parse(text);

  const fuzz::JSONCheck grammar = fuzz::checkJSON(text);
  if (grammar != fuzz::JSONCheck::TooDeep) {
    const bool syntaxError = startsWith(parsed.Err.Text, "syntax error");
    fuzz::require(
        syntaxError == (grammar == fuzz::JSONCheck::Malformed),
        syntaxError ? "the reader refuses well-formed JSON" : "the reader takes malformed JSON",
        parsed.Err.Text);
  }
  if (parsed.Err) {
    checkErrorText(parsed.Err.Text);
  } else {
    checkRecords(parsed.Value);
    checkTypeMap(parsed.Value);
  }
  checkIndexPaths(text);
  checkStringDecoders(text);
  if (grammar == fuzz::JSONCheck::WellFormed) {
    checkRespaced(text, parsed, 0);
    checkRespaced(text, parsed, 1 + size % 7);
  }
  return 0;
}
