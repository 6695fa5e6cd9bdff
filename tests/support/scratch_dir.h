// Scratch folders for the tests, and the file helpers of the tests that run the binary on real
// files: the same calls on POSIX systems, on Windows (UTF-16 paths, so names that are not ASCII
// work) and under WASI, whose C++ library has no std::filesystem.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace schemastruct_test {

// What separates the parts of a path the helpers make: '/', or '\\' on Windows.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// A new folder PREFIX-UNIQUE in the temporary folder, 0755 so that a child run as an
// unprivileged user reaches the files inside: /tmp on POSIX systems (not $TMPDIR, which that user
// may not reach) and under WASI (of the file system the runtime gives), the user's temporary
// folder on Windows. Empty on a failure.
std::string makeTestDir(std::string_view prefix);

// Removes `path` and everything below it; links are removed, not followed. On Windows the
// read-only attribute, which keeps a file from being removed, is cleared first, and the tree may
// go deeper than MAX_PATH.
void removeTree(const std::string& path);

// Whether `path` is a folder, or a link to one.
bool isDirectory(const std::string& path);

// The paths of the regular files at any depth below the folder `dir`, in name order; folders are
// entered, links to folders are not.
std::vector<std::string> filesBelow(const std::string& dir);

// A folder made by makeTestDir, removed with everything in it when the object goes.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view prefix = "schemastruct-test");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

// Replaces every "$D" in `text` by `dir`.
std::string expandDir(std::string_view text, std::string_view dir);

// The permission bits that stand for `mode` on this platform: `mode` itself on POSIX. Windows
// keeps no permission bits, only the read-only attribute, which is set where the owner may not
// write: there every mode is 0444 or 0666.
#ifdef _WIN32
constexpr unsigned keptMode(unsigned mode) { return (mode & 0200) != 0 ? 0666 : 0444; }
#else
constexpr unsigned keptMode(unsigned mode) { return mode; }
#endif

// Whether a file exists, its bytes and its permission bits.
struct FileState {
  bool Exists = false;
  std::string Bytes;
  unsigned Mode = 0;

  // Modes are compared as keptMode has them.
  bool operator==(const FileState& other) const;
};

// The calls below are for the tests that run the binary, which WASI cannot start; it has no
// permission bits either.
#ifndef __wasi__

FileState readFileState(const std::string& path);

// Whether anything, a device included, is at `path`; nothing is read.
bool pathExists(const std::string& path);

// Writes `bytes` to `path` and then sets its permission bits to `mode` (on Windows, the
// read-only attribute as keptMode says); false on any failure.
bool writeFile(const std::string& path, std::string_view bytes, unsigned mode = 0644);

// Makes the folder `path` and gives it the permission bits `mode` (on Windows, where a folder's
// read-only attribute keeps nothing out, the attribute as keptMode says); false on any failure.
bool makeDirectory(const std::string& path, unsigned mode);

// Sets the permission bits of the file or folder `path`, as writeFile and makeDirectory do;
// false on a failure.
bool setMode(const std::string& path, unsigned mode);

// The whole content of a file, or the empty text when it cannot be read.
std::string readFile(const std::string& path);

// The names in a folder, sorted.
std::vector<std::string> listDir(const std::string& path);

#endif  // __wasi__

}  // namespace schemastruct_test
