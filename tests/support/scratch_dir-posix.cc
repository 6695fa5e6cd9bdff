// Scratch folders and file helpers on POSIX systems, built on POSIX calls and std::filesystem.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tests/support/scratch_dir.h"

namespace schemastruct_test {

// Makes, fills, inspects and removes test folders and files on POSIX systems. writeFile and
// makeDirectory both finish through setMode, so the mode asked for does not depend on the umask,
// and readFileState takes its bytes from readFile. File system failures come back as empty text,
// false or a default value, and removeTree drops them.
std::string makeTestDir(std::string_view prefix) {
  std::string pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern must be writable and holds the real name
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  // mkdtemp makes it 0700.
  if (::chmod(pattern.c_str(), 0755) != 0) {
    ::rmdir(pattern.c_str());
    return "";
  }
  return pattern;
}

void removeTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool isDirectory(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_directory(path, ignored);
}

std::vector<std::string> filesBelow(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code error;
  // An error on opening or advancing ends the walk with the files found so far; increment resets
  // what is_regular_file left in error.
  for (std::filesystem::recursive_directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

FileState readFileState(const std::string& path) {
  FileState state;
  struct stat info {};
  // stat follows links, so a link whose target is gone counts as missing.
  if (::stat(path.c_str(), &info) != 0) return state;
  state.Exists = true;
  // Drops the file type and keeps the permission bits: 0100644 becomes 0644.
  state.Mode = info.st_mode & 07777;
  state.Bytes = readFile(path);
  return state;
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool writeFile(const std::string& path, std::string_view bytes, unsigned mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return setMode(path, mode);
}

bool makeDirectory(const std::string& path, unsigned mode) {
  return ::mkdir(path.c_str(), 0755) == 0 && setMode(path, mode);
}

bool setMode(const std::string& path, unsigned mode) {
  return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // An empty file inserts nothing and sets failbit on bytes, yet str() still gives the empty text.
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> listDir(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(path.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
  }
  // readdir promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace schemastruct_test
