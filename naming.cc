// The naming rules: byte-wise, ASCII-only upper-casing, no decoding.
#include "naming.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/ascii.h"
#include "base/word_bytes.h"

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

// Copies `s`, eight bytes or more without "_", to `out` eight bytes at a time, the last eight
// overlapping those before; false, with `out` partly written, for any other text. Most keys are
// such words: this beats a byte loop, and unlike a library search and copy it reads nothing past
// the key, where the next cache line, not fetched yet, may begin.
bool copyWithoutUnderscores(std::string_view s, char* out) {
  const std::size_t n = s.size();
  if (n < 8) return false;
  for (std::size_t at = 0;; at += 8) {
    const std::size_t from = std::min(at, n - 8);
    std::uint64_t word;
    std::memcpy(&word, s.data() + from, 8);
    if (base::bytesEqualTo(word, '_') != 0) return false;
    std::memcpy(out + from, &word, 8);
    if (from == n - 8) return true;
  }
}

// Copies `s` to `out` without its "_" and returns the length.
std::size_t dropUnderscores(std::string_view s, char* out) {
  std::size_t length = 0;
  for (const char c : s) {
    if (c != '_') out[length++] = c;
  }
  return length;
}

}  // namespace

std::string capitaliseFirstLetter(std::string_view s) {
  std::string out(s);
  if (!out.empty()) out[0] = upperASCII(out[0]);
  return out;
}

std::size_t writeGolangName(std::string_view s, char* out) {
  const std::size_t length = writeWithoutUnderscores(s, out);
  if (length > 0) out[0] = upperASCII(out[0]);
  return length;
}

std::size_t writeWithoutUnderscores(std::string_view s, char* out) {
  return copyWithoutUnderscores(s, out) ? s.size() : dropUnderscores(s, out);
}

std::size_t golangNameSize(std::string_view s) {
  return s.size() - static_cast<std::size_t>(std::count(s.begin(), s.end(), '_'));
}

std::string_view golangNameIn(std::string_view key, base::Arena& names) {
  // A key that the rule leaves as it is takes no room; most keys begin with a lower-case letter
  // and so need no search.
  if (key.empty() || (!base::isLowerASCII(key[0]) && key.find('_') == std::string_view::npos)) {
    return key;
  }
  char* const out = names.allocateArray<char>(key.size());
  const std::size_t length = writeGolangName(key, out);
  names.shrinkLast(out, key.size(), length);  // the room of the dropped "_"
  return {out, length};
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
