// The naming rules: byte-wise, ASCII-only upper-casing, no decoding.
#include "naming.h"

#include <cstring>

#include "base/ascii.h"

namespace schemastruct {
namespace {

using base::upperASCII;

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
  if (!out.empty()) out[0] = upperASCII(out[0]);
  return out;
}

std::size_t writeGolangName(std::string_view s, char* out) {
  if (s.empty()) return 0;  // an empty view may have no storage, which memcpy must not be given
  std::size_t length = 0;
  if (s.find('_') == std::string_view::npos) {
    std::memcpy(out, s.data(), s.size());  // most keys: one copy, then the first letter
    length = s.size();
  } else {
    for (char c : s) {
      if (c != '_') out[length++] = c;
    }
  }
  if (length > 0) out[0] = upperASCII(out[0]);
  return length;
}

std::string_view golangNameIn(std::string_view key, base::Arena& names) {
  if (key.empty() || (!base::isLowerASCII(key[0]) && key.find('_') == std::string_view::npos)) {
    return key;
  }
  char* out = names.allocateArray<char>(key.size());
  return {out, writeGolangName(key, out)};
}

std::string getGolangName(std::string_view s) {
  std::string out(s.size(), '\0');
  out.resize(writeGolangName(s, out.data()));
  return out;
}

std::string_view writeStructName(std::string_view reference, char* out) {
  // Only the last segment counts: a surviving "/" starts the output over. "_" never belongs to a
  // "#/" or a "/", so it can be dropped while the removal scan runs on the original bytes.
  std::size_t length = 0;
  for (std::size_t at = 0; at < reference.size();) {
    if (isHashSlash(reference, at)) {
      at += 2;
      continue;
    }
    char c = reference[at++];
    if (c == '/') {
      length = 0;
    } else if (c != '_') {
      out[length++] = c;
    }
  }
  if (length == 0) return kRootName;
  out[0] = upperASCII(out[0]);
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

}  // namespace schemastruct
