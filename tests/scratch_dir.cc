// Scratch directories and file helpers built on POSIX calls and std::filesystem.
#include "scratch_dir.h"
#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace schemastruct_test {

ScratchDir::ScratchDir() {
  char pattern[] = "/tmp/schemastruct-test-XXXXXX";
  if (mkdtemp(pattern) != nullptr) {
    path_ = pattern;
    // mkdtemp creates the directory with mode 0700, which would shut out a run under another user.
    chmod(pattern, 0755);
  }
}

ScratchDir::~ScratchDir() {
  if (path_.empty()) return;
  // The overload taking an error code reports a failed removal there instead of throwing out of
  // the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::file(std::string_view name) const {
  std::string path = path_;
  path += '/';
  path += name;
  return path;
}

FileState readFileState(const std::string& path) {
  FileState state;
  struct stat info {};
  // stat follows symbolic links, so the state is that of the target. On failure the default state,
  // with Exists false, is returned.
  if (stat(path.c_str(), &info) != 0) return state;
  state.Exists = true;
  // Drops the file type bits: 0100644 becomes 0644.
  state.Mode = info.st_mode & 07777;
  state.Bytes = readFile(path);
  return state;
}

bool writeFile(const std::string& path, std::string_view bytes, unsigned mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  // Set after the stream has closed, so a mode without write permission does not hinder the
  // writing, and explicitly, so the umask has no say: 0666 stays 0666.
  return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string expandDir(std::string_view text, std::string_view dir) {
  std::string out;
  out.reserve(text.size() + dir.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    // With dir "/tmp/x", "$D/in.json" becomes "/tmp/x/in.json". A "$" before anything else, or at
    // the end, is kept, and inserted text is not scanned again.
    if (text[k] == '$' && k + 1 < text.size() && text[k + 1] == 'D') {
      out += dir;
      ++k;
    } else {
      out += text[k];
    }
  }
  return out;
}

// The names in a directory, sorted.
std::vector<std::string> listDir(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    closedir(dir);
  }
  // readdir promises no order, and callers compare against fixed lists. A directory that cannot be
  // opened gives an empty list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace schemastruct_test
