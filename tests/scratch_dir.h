// Temporary directories and file snapshots for tests that run the binary on real files.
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

// A fresh directory under /tmp (the user's temporary folder on Windows), removed with everything
// in it when the object goes. It is world-accessible (0755) so a run as an unprivileged user can
// reach the files inside.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside the directory.
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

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

FileState readFileState(const std::string& path);

// Whether anything, a device included, is at `path`; nothing is read.
bool pathExists(const std::string& path);

// Writes `bytes` to `path` and then sets its permission bits to `mode` (on Windows, the
// read-only attribute as keptMode says); false on any failure.
bool writeFile(const std::string& path, std::string_view bytes, unsigned mode = 0644);

// Makes the directory `path` and gives it the permission bits `mode` (on Windows, where a
// directory's read-only attribute keeps nothing out, the attribute as keptMode says); false on
// any failure.
bool makeDirectory(const std::string& path, unsigned mode);

// Sets the permission bits of the file or directory `path`, as writeFile and makeDirectory do;
// false on a failure.
bool setMode(const std::string& path, unsigned mode);

// The whole content of a file, or the empty text when it cannot be read.
std::string readFile(const std::string& path);

// The names in a directory, sorted.
std::vector<std::string> listDir(const std::string& path);

// Replaces every "$D" in `text` by `dir`.
std::string expandDir(std::string_view text, std::string_view dir);

}  // namespace schemastruct_test
