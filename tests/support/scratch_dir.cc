// The parts of the scratch helpers that are the same on every platform.
#include "tests/support/scratch_dir.h"

namespace schemastruct_test {

// Ties a scratch folder to the life of an object and holds the text and comparison helpers common
// to all platforms. An empty path_ means makeTestDir failed, and the destructor then removes
// nothing.
ScratchDir::ScratchDir(std::string_view prefix) : path_(makeTestDir(prefix)) {}

ScratchDir::~ScratchDir() {
  if (!path_.empty()) removeTree(path_);
}

std::string ScratchDir::file(std::string_view name) const {
  std::string path = path_;
  path += kPathSeparator;
  path += name;
  return path;
}

std::string expandDir(std::string_view text, std::string_view dir) {
  std::string out;
  out.reserve(text.size() + dir.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    // With dir "/t", "$D/a$" becomes "/t/a$"; inserted text is not scanned again.
    if (text[k] == '$' && k + 1 < text.size() && text[k + 1] == 'D') {
      out += dir;
      ++k;
    } else {
      out += text[k];
    }
  }
  return out;
}

bool FileState::operator==(const FileState& other) const {
  return Exists == other.Exists && Bytes == other.Bytes && keptMode(Mode) == keptMode(other.Mode);
}

}  // namespace schemastruct_test
