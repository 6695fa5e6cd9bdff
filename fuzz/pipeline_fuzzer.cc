// Fuzz target for the whole run from the bytes of a schema to the Go text in memory: the text is
// the same on every run and after re-spacing, and it is written only when the guard lets it pass,
// which a reading of the rendered text of its own must confirm.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cmd/schemastruct/output_stream.h"
#include "cmd/schemastruct/text_guard.h"
#include "cmd/schemastruct/writer.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/respace.h"
#include "fuzz/simple_json_check.h"
#include "gostruct/generator.h"
#include "jsonschema/jsonschema.h"

namespace {

using gostruct::StructMap;

constexpr std::string_view kPackageLine = "package main";
constexpr std::string_view kTypePrefix = "type ";
constexpr std::string_view kTypeSuffix = " struct {";
constexpr std::string_view kFieldIndent = "  ";
constexpr std::string_view kTagOpen = " `json:\"";
constexpr std::string_view kTagClose = ",omitempty\"`";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A struct name, Go name or type text: no control byte, quote, backslash, ';' or comment start.
bool isSafeBare(std::string_view part) {
  for (std::size_t i = 0; i < part.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(part[i]);
    if (b < 0x20 || b == 0x7F) return false;
    if (b == '"' || b == '\'' || b == '`' || b == '\\' || b == ';') return false;
    if (b == '/' && i + 1 < part.size() && (part[i + 1] == '/' || part[i + 1] == '*')) return false;
  }
  return true;
}

// A JSON name inside the tag: no control byte, backquote, double quote or backslash.
bool isSafeTag(std::string_view part) {
  for (char c : part) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || c == '`' || c == '"' || c == '\\') return false;
  }
  return true;
}

bool isFieldLine(std::string_view line) {
  if (!startsWith(line, kFieldIndent) || !endsWith(line, kTagClose)) return false;
  // No part may hold a backquote, so the first one opens the tag.
  const std::size_t tick = line.find('`');
  if (tick < kFieldIndent.size() + 1 || line.substr(tick - 1, kTagOpen.size()) != kTagOpen) {
    return false;
  }
  const std::size_t jsonBegin = tick - 1 + kTagOpen.size();
  if (jsonBegin + kTagClose.size() > line.size()) return false;
  // Name and type stand apart by a space; a Go name may hold spaces, so the split is left open.
  const std::string_view nameAndType =
      line.substr(kFieldIndent.size(), tick - 1 - kFieldIndent.size());
  const std::string_view json = line.substr(jsonBegin, line.size() - kTagClose.size() - jsonBegin);
  return nameAndType.find(' ') != std::string_view::npos && isSafeBare(nameAndType) &&
         isSafeTag(json);
}

// Reads the Go text back line by line: the package clause, then per struct an empty line, the
// head, one field line per field of the model and the closing brace; nothing else.
bool isSafeGoText(std::string_view text, const gostruct::StructMap& structs) {
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\n') || b == 0x7F) return false;
  }
  if (!endsWith(text, "\n")) return false;
  std::size_t at = 0;
  auto nextLine = [&](std::string_view& line) {
    if (at >= text.size()) return false;
    const std::size_t end = text.find('\n', at);
    line = text.substr(at, end - at);
    at = end + 1;
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || line != kPackageLine) return false;
  for (const gostruct::Struct& s : structs.Structs) {
    if (!nextLine(line) || !line.empty()) return false;
    if (!nextLine(line) || !startsWith(line, kTypePrefix) || !endsWith(line, kTypeSuffix)) {
      return false;
    }
    if (line.size() < kTypePrefix.size() + kTypeSuffix.size() ||
        !isSafeBare(line.substr(kTypePrefix.size(),
                                line.size() - kTypePrefix.size() - kTypeSuffix.size()))) {
      return false;
    }
    for (std::size_t i = 0; i < s.Fields.size(); ++i) {
      if (!nextLine(line) || !isFieldLine(line)) return false;
    }
    if (!nextLine(line) || line != "}") return false;
  }
  return at == text.size();
}

// The model's promises: structs sorted by name, one per name; fields likewise within a struct.
void checkModel(const gostruct::StructMap& structs) {
  for (std::size_t i = 1; i < structs.Structs.size(); ++i) {
    fuzz::require(structs.Structs[i - 1].Name < structs.Structs[i].Name,
                  "struct names are not strictly ascending", structs.Structs[i - 1].Name,
                  structs.Structs[i].Name);
  }
  for (const gostruct::Struct& s : structs.Structs) {
    fuzz::require(!s.Name.empty(), "a struct has an empty name");
    for (std::size_t i = 1; i < s.Fields.size(); ++i) {
      const std::string before = gostruct::fieldName(structs, s.Fields[i - 1]);
      const std::string after = gostruct::fieldName(structs, s.Fields[i]);
      fuzz::require(before < after, "field names are not strictly ascending", before, after);
    }
  }
}

// What one run makes of the bytes: the parse error, the refusal, or the Go text.
struct Outcome {
  std::string Failure;
  std::string GoText;
};

Outcome runPipeline(std::string_view bytes) {
  const fuzz::ExactCopy input(bytes);
  const base::Result<jsonschema::Root> parsed = jsonschema::Parse(input.text());
  if (parsed.Err) return {"parse: " + parsed.Err.Text, {}};
  const gostruct::StructMap structs = gostruct::Generator(parsed.Value).CreateStructs();
  checkModel(structs);

  // Rendered even when refused, so the reading of its own can be held against the guard's.
  schemastruct::OutputStream w(platform::kNoFile, "memory");
  schemastruct::writeGoSource(w, structs, "main");
  const std::string_view text = w.buffered();
  const base::Error refused = schemastruct::checkGoSource(structs);
  const bool safe = isSafeGoText(text, structs);
  fuzz::require(safe == !refused,
                refused ? "the guard refuses a safe text" : "the guard passes an unsafe text",
                refused.Text, text);
  if (refused) return {"refused: " + refused.Text, {}};
  return {{}, std::string(text)};
}

void requireSame(const Outcome& a, const Outcome& b, std::string_view what) {
  fuzz::require(a.Failure == b.Failure, what, a.Failure, b.Failure);
  fuzz::require(a.GoText == b.GoText, what, a.GoText, b.GoText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Outcome first = runPipeline(bytes);
  requireSame(first, runPipeline(bytes), "two runs on the same bytes differ");

  const fuzz::JSONCheck grammar = fuzz::checkJSON(bytes);
  if (grammar != fuzz::JSONCheck::TooDeep) {
    const bool syntaxError = startsWith(first.Failure, "parse: syntax error");
    fuzz::require(syntaxError == (grammar == fuzz::JSONCheck::Malformed),
                  "the reader and the plain grammar check disagree", first.Failure);
  }
  if (grammar == fuzz::JSONCheck::WellFormed) {
    requireSame(first, runPipeline(fuzz::respace(bytes, 0)), "removing whitespace changed the run");
    requireSame(first, runPipeline(fuzz::respace(bytes, 2 + size % 5)),
                "changing whitespace changed the run");
  }
  return 0;
}
