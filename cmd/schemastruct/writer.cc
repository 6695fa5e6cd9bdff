// The Go source writer: package clause, struct heads, field lines with their JSON tags.
#include "writer.h"

#include <cstddef>

#include "cmd/schemastruct/fetch_fields_ahead.h"
#include "gostruct/go_name.h"
#include "gostruct/naming.h"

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
constexpr std::size_t kFieldFrame =
    kFieldIndent.size() + kSpace.size() + kTagOpen.size() + kTagClose.size();

// The length of the text, so the buffer is sized once: exact but for the "_" of the keys, which
// the Go names drop and which are counted all the same, so no key's bytes are read. Past `limit`,
// the most the stream reserves, any figure does as well, so the count stops there: a file's
// buffer is flushed at 1 MiB, and most of a large model is then never walked twice.
std::size_t measure(const gostruct::StructMap& structs, std::string_view package,
                    std::size_t limit) {
  std::size_t total = kPackage.size() + package.size() + kLineFeed.size();
  for (const gostruct::Struct& s : structs.Structs) {
    total += kTypeHead.size() + s.Name.size() + kStructOpen.size() + kStructClose.size();
    total += s.Fields.size() * kFieldFrame;
    for (const gostruct::Field& f : s.Fields) {
      if (total >= limit) return total;
      const std::size_t keySize = gostruct::fieldJSONName(structs, f).size();
      total += (gostruct::typeEndsInName(f) ? 3 : 2) * keySize +
               gostruct::fieldTypeHead(structs, f).size();
    }
  }
  return total;
}

// The Go name of `key` in pieces of at most a quarter of a flush, so that a name of megabytes
// goes out without a buffer of its size.
void writeNameInPieces(OutputStream& w, std::string_view key) {
  constexpr std::size_t kPiece = OutputStream::kFlushSize / 4;
  // Each piece goes on where the one before stopped; the first byte of the name may lie past
  // pieces of nothing but "_".
  for (std::size_t at = 0, written = 0; at < key.size();) {
    char* const out = w.room(kPiece);
    const gostruct::GoNamePart part = gostruct::writeGoNamePart(key, at, kPiece, written == 0, out);
    written += part.Length;
    at = part.Next;
    w.commit(out + part.Length);
  }
}

// One field line. The Go name is derived straight into the buffer, and copied from there when
// the type names it again.
void writeField(OutputStream& w, const gostruct::StructMap& structs, const gostruct::Field& f) {
  const std::string_view key = gostruct::fieldJSONName(structs, f);
  const std::string_view type = gostruct::fieldTypeHead(structs, f);
  const bool pointer = gostruct::typeEndsInName(f);
  const std::size_t room = kFieldFrame + type.size() + (pointer ? 3 : 2) * key.size();
  if (room >= OutputStream::kFlushSize) [[unlikely]] {
    w.append(kFieldIndent);
    writeNameInPieces(w, key);
    w.append(kSpace, type);
    if (pointer) writeNameInPieces(w, key);
    w.append(kTagOpen, key, kTagClose);
    return;
  }
  char* at = w.room(room);
  at = OutputStream::copy(at, kFieldIndent);
  const std::string_view name(at, gostruct::writeGolangName(key, at));
  at = OutputStream::copy(at + name.size(), kSpace);
  at = OutputStream::copy(at, type);
  if (pointer) at = OutputStream::copy(at, name);
  at = OutputStream::copy(at, kTagOpen);
  at = OutputStream::copy(at, key);
  w.commit(OutputStream::copy(at, kTagClose));
}

}  // namespace

void writeGoSource(OutputStream& w, const gostruct::StructMap& structs, std::string_view package) {
  w.reserve(measure(structs, package, w.reserveLimit()));
  w.append(kPackage, package, kLineFeed);
  for (const gostruct::Struct& s : structs.Structs) {
    w.append(kTypeHead, s.Name, kStructOpen);
    for (const gostruct::Field& f : s.Fields) {
      fetchFieldsAhead(structs, f);
      writeField(w, structs, f);
    }
    w.append(kStructClose);
  }
}

}  // namespace schemastruct
