// Scratch directories and file helpers on POSIX systems, built on POSIX calls and
// std::filesystem.
#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scratch_dir.h"

namespace schemastruct_test {

// Creates a scratch directory that lives as long as its object, and offers stateless helpers that
// write, read, list and inspect files by path. A failed creation shows only as an empty path. The
// helpers report failure through their results: false, an empty text or list, or a FileState whose
// Exists is false.
ScratchDir::ScratchDir() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/schemastruct-test-XXXXXX";
  if (mkdtemp(pattern) != nullptr) {
    path_ = pattern;
    // mkdtemp creates the directory with mode 0700, which would keep a child running as another
    // user out.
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

FileState readFileState(const std::string& path) {
  FileState state;
  struct stat info {};
  // stat follows symbolic links, so a dangling link counts as not existing.
  if (stat(path.c_str(), &info) != 0) return state;
  state.Exists = true;
  // Drops the file type bits and keeps set-id, sticky and permission bits: 0100644 becomes 0644.
  state.Mode = info.st_mode & 07777;
  state.Bytes = readFile(path);
  return state;
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

bool writeFile(const std::string& path, std::string_view bytes, unsigned mode) {
  {
    // The inner block closes the stream, and so flushes it, before the mode is changed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool makeDirectory(const std::string& path, unsigned mode) {
  // The umask can take bits away from the mode given to mkdir, so setMode sets the wanted one
  // afterwards. An existing directory makes mkdir fail and keeps its mode.
  return mkdir(path.c_str(), 0755) == 0 && setMode(path, mode);
}

bool setMode(const std::string& path, unsigned mode) {
  return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The names in a directory, sorted.
std::vector<std::string> listDir(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      // The view points into the entry, which the next readdir may overwrite, so the name is
      // copied into the list.
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace schemastruct_test
