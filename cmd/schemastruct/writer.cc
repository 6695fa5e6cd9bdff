// The Go source writer: package clause, struct heads, field lines with their JSON tags.
#include "writer.h"

#include <cstddef>

#include "cmd/schemastruct/fetch_ahead.h"

namespace schemastruct {
namespace {

constexpr std::string_view kPackage = "package ";
constexpr std::string_view kTypeHead = "\ntype ";  // the empty line before each struct, too
constexpr std::string_view kStructOpen = " struct {\n";
constexpr std::string_view kFieldIndent = "  ";
constexpr std::string_view kSpace = " ";
constexpr std::string_view kTagOpen = " `json:\"";
constexpr std::string_view kTagClose = ",omitempty\"`\n";
constexpr std::string_view kStructClose = "}\n";
constexpr std::string_view kLineFeed = "\n";

// The exact length of the text, so the buffer is sized once. Past `limit`, the most the stream
// reserves, any figure does as well, so the count stops there: a file's buffer is flushed at 1 MiB,
// and most of a large model is then never walked twice.
std::size_t measure(const StructMap& structs, std::string_view package, std::size_t limit) {
  std::size_t total = kPackage.size() + package.size() + kLineFeed.size();
  for (const Struct& s : structs.Structs) {
    total += kTypeHead.size() + s.Name.size() + kStructOpen.size() + kStructClose.size();
    total += s.Fields.size() *
             (kFieldIndent.size() + kSpace.size() + kTagOpen.size() + kTagClose.size());
    for (const Field& f : s.Fields) {
      if (total >= limit) return total;
      total += f.Name.size() + f.Type.size() + f.JSONName.size();
    }
  }
  return total;
}

}  // namespace

void writeGoSource(OutputStream& w, const StructMap& structs, std::string_view package) {
  w.reserve(measure(structs, package, w.reserveLimit()));
  w.append(kPackage, package, kLineFeed);
  for (const Struct& s : structs.Structs) {
    w.append(kTypeHead, s.Name, kStructOpen);
    for (const Field& f : s.Fields) {
      fetchFieldsAhead(structs, f);
      w.append(kFieldIndent, f.Name, kSpace, f.Type, kTagOpen, f.JSONName, kTagClose);
    }
    w.append(kStructClose);
  }
}

}  // namespace schemastruct
