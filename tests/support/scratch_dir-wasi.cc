// Scratch folders under WASI, built on POSIX calls: its C++ library has no std::filesystem.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "tests/support/scratch_dir.h"

namespace schemastruct_test {
namespace {

// The names in the folder `dir` but "." and "..".
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(dir.c_str());
  // Callers see a folder that cannot be opened as an empty one.
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    // Copied, because the next readdir may overwrite the entry.
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

// A folder itself, not a link to one.
bool isRealDirectory(const std::string& path) {
  struct stat status = {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Appends to one vector through the whole recursion. A link to a file is listed, since stat
// follows it; a link to a folder passes neither test, so a cycle of links cannot trap the walk.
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

}  // namespace

std::string makeTestDir(std::string_view prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string dir =
        "/tmp/" + std::string(prefix) + "-" + std::to_string(std::random_device()());
    // mkdir fails when the name is taken, so a folder is never shared. Only that case is worth
    // another random number; other errors end the loop.
    if (::mkdir(dir.c_str(), 0755) == 0) return dir;
    if (errno != EEXIST) break;
  }
  return "";
}

void removeTree(const std::string& path) {
  if (isRealDirectory(path)) {
    // namesIn has closed the folder before the first removal, so deleting does not disturb a
    // running listing and no descriptor stays open per level.
    for (const std::string& name : namesIn(path)) removeTree(path + "/" + name);
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

bool isDirectory(const std::string& path) {
  struct stat status = {};
  // stat, unlike the lstat in isRealDirectory, accepts a link to a folder.
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<std::string> filesBelow(const std::string& dir) {
  std::vector<std::string> files;
  collectBelow(dir, files);
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace schemastruct_test
