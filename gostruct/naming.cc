// The naming rules: byte-wise, ASCII-only upper-casing, no decoding.
#include "gostruct/naming.h"

#include <string>

#include "base/ascii.h"
#include "gostruct/go_name.h"

namespace gostruct {
namespace {

bool isHashSlash(std::string_view text, std::size_t at) {
  return text[at] == '#' && at + 1 < text.size() && text[at + 1] == '/';
}

// `reference` with every "#/" removed. The scan resumes behind each removed pair, so a pair that
// a removal joins together stays.
std::string removeHashSlashes(std::string_view reference) {
  std::string rest;
  rest.reserve(reference.size());
  for (std::size_t at = 0; at < reference.size();) {
    if (isHashSlash(reference, at)) {
      at += 2;
      continue;
    }
    rest += reference[at++];
  }
  return rest;
}

}  // namespace

std::string capitaliseFirstLetter(std::string_view s) {
  std::string out(s);
  if (!out.empty()) out[0] = base::upperASCII(out[0]);
  return out;
}

std::size_t writeGolangName(std::string_view s, char* out) {
  return writeGoNamePart(s, 0, s.size(), true, out).Length;
}

std::string getGolangName(std::string_view s) {
  std::string out(s.size(), '\0');
  out.resize(writeGolangName(s, out.data()));
  return out;
}

std::string_view writeStructName(std::string_view reference, char* out) {
  // Only the last segment counts: a surviving "/" starts the output over. A removed "#/" joins
  // the runs of bytes on either side, so each run adds the Go name of its own bytes, upper-cased
  // only where nothing came before it. Each run writes at most its size, behind where it starts.
  std::size_t length = 0;
  std::size_t run = 0;
  const auto addRun = [&](std::size_t end) {
    length +=
        writeGoNamePart(reference.substr(0, end), run, end - run, length == 0, out + length).Length;
  };
  for (std::size_t at = 0; at < reference.size();) {
    if (isHashSlash(reference, at)) {
      addRun(at);
      at += 2;
      run = at;
    } else if (reference[at++] == '/') {
      length = 0;
      run = at;
    }
  }
  addRun(reference.size());
  if (length == 0) return kRootName;
  return {out, length};
}

std::string getStructName(std::string_view reference, int n) {
  if (n == 1) {
    std::string out(reference.size(), '\0');
    const std::string_view name = writeStructName(reference, out.data());
    if (name.data() != out.data()) return std::string(name);
    out.resize(name.size());
    return out;
  }
  if (n <= 0) return std::string(kRootName);
  const std::string rest = removeHashSlashes(reference);
  // Walk back over n - 1 separators to where the last n segments begin.
  std::size_t begin = rest.size();
  for (int separators = 0; begin > 0; --begin) {
    if (rest[begin - 1] == '/' && ++separators == n) break;
  }
  std::string joined;
  joined.reserve(rest.size() - begin);
  std::string_view tail = std::string_view(rest).substr(begin);
  for (;;) {
    std::size_t slash = tail.find('/');
    std::string_view segment = tail.substr(0, slash);
    std::size_t at = joined.size();
    joined.resize(at + segment.size());
    joined.resize(at + writeGolangName(segment, joined.data() + at));
    if (slash == std::string_view::npos) break;
    tail.remove_prefix(slash + 1);
  }
  if (joined.empty()) return std::string(kRootName);
  return joined;
}

}  // namespace gostruct
