// A main for builds without libFuzzer: runs a fuzz target once over each file named on the command
// line, and over every regular file below each directory named there, in name order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#if defined(__wasi__)
// wasi-libc's C++ library has no <filesystem>: the WASI build lists folders with opendir.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#else
#include <filesystem>
#include <system_error>
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

#if defined(__wasi__)

using Path = std::string;

const std::string& text(const Path& path) { return path; }

// Every regular file below `dir` whose name does not start with '.'; folders are entered, links
// to folders are not, as by std::filesystem::recursive_directory_iterator.
bool collectBelow(const std::string& dir, std::vector<Path>& found) {
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) {
    std::fprintf(stderr, "cannot list %s: %s\n", dir.c_str(), std::strerror(errno));
    return false;
  }
  bool listed = true;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    struct stat status = {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      listed = collectBelow(path, found);
      if (!listed) break;
    } else if (name[0] != '.' && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      found.push_back(path);
    }
  }
  ::closedir(listing);
  return listed;
}

bool collect(const Path& path, std::vector<Path>& files) {
  struct stat status = {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    files.push_back(path);
    return true;
  }
  std::vector<Path> found;
  if (!collectBelow(path, found)) return false;
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  return true;
}

#else

namespace fs = std::filesystem;
using Path = fs::path;

std::string text(const Path& path) { return path.string(); }

// Files whose name starts with '.' (such as .gitkeep) are not inputs.
bool collect(const fs::path& path, std::vector<fs::path>& files) {
  std::error_code error;
  if (!fs::is_directory(path, error)) {
    files.push_back(path);
    return true;
  }
  fs::recursive_directory_iterator it(path, error);
  if (error) {
    std::fprintf(stderr, "cannot list %s: %s\n", path.string().c_str(), error.message().c_str());
    return false;
  }
  std::vector<fs::path> found;
  for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (it->is_regular_file(error) && it->path().filename().string()[0] != '.') {
      found.push_back(it->path());
    }
  }
  if (error) {
    std::fprintf(stderr, "cannot list %s: %s\n", path.string().c_str(), error.message().c_str());
    return false;
  }
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  return true;
}

#endif

bool readWhole(const Path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Path> files;
  for (int i = 1; i < argc; ++i) {
    if (!collect(argv[i], files)) return 1;
  }
  std::string bytes;
  for (const Path& file : files) {
    if (!readWhole(file, bytes)) {
      std::fprintf(stderr, "cannot read %s\n", text(file).c_str());
      return 1;
    }
    std::fprintf(stderr, "running %s\n", text(file).c_str());
    (void)LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "replayed %zu inputs\n", files.size());
  return 0;
}
