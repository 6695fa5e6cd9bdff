// Scratch folders for the unit tests.
#include "platform/test_dir.h"

#include <algorithm>
#include <random>

#if defined(__wasi__)
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#else
#include <filesystem>
#include <system_error>
#endif

namespace platform {
namespace {

// Makes, walks and removes scratch folders, with one set of functions over POSIX calls for WASI
// and another over std::filesystem elsewhere. Both sets name a new folder with the random number
// added here. In both, removal and listing do not descend through links to folders. Errors are not
// thrown from the file system calls but show as an empty name, false or a shorter list.
std::string numbered(std::string_view prefix) {
  return std::string(prefix) + "." + std::to_string(std::random_device()());
}

#if defined(__wasi__)
// The names in the folder `dir` but "." and "..".
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    // Entering "." or ".." would make the recursive callers loop or climb out of the folder.
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

// lstat looks at the link itself, so a link to a folder is not a real directory here.
bool isRealDirectory(const std::string& path) {
  struct stat status = {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void collectBelow(const std::string& dir, std::vector<std::string>& files) {
  for (const std::string& name : namesIn(dir)) {
    const std::string path = dir + "/" + name;
    struct stat status = {};
    if (isRealDirectory(path)) {
      collectBelow(path, files);
    } else if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      files.push_back(path);
    }
  }
}
#endif

}  // namespace

#if defined(__wasi__)

std::string makeTestDir(std::string_view prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string dir = "/tmp/" + numbered(prefix);
    if (::mkdir(dir.c_str(), 0755) == 0) return dir;
    // Only a name already taken is worth another number; other errors would most likely repeat.
    if (errno != EEXIST) break;
  }
  return "";
}

void removeTree(const std::string& path) {
  if (isRealDirectory(path)) {
    // The names are read in full and the listing closed before anything is removed, so deletion
    // cannot disturb the reading.
    for (const std::string& name : namesIn(path)) removeTree(path + "/" + name);
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

bool isDirectory(const std::string& path) {
  struct stat status = {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<std::string> filesBelow(const std::string& dir) {
  std::vector<std::string> files;
  collectBelow(dir, files);
  // readdir promises no order.
  std::sort(files.begin(), files.end());
  return files;
}

#else

std::string makeTestDir(std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(error) / numbered(prefix);
  // The first error is tested before create_directory, which would overwrite it. An existing
  // folder makes that call return false, so it is never taken over.
  if (error || !std::filesystem::create_directory(dir, error)) return "";
  return dir.string();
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
  // The iterator does not follow links to folders by default; an error in opening or advancing
  // ends the walk with the files found so far.
  for (std::filesystem::recursive_directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

#endif

}  // namespace platform
