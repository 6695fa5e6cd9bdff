// Temporary directories and file snapshots for tests that run the binary on real files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace schemastruct_test {

// A fresh directory under /tmp, removed with everything in it when the object goes. It is
// world-accessible (0755) so a run as an unprivileged user can reach the files inside.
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

// Whether a file exists, its bytes and its permission bits.
struct FileState {
  bool Exists = false;
  std::string Bytes;
  unsigned Mode = 0;

  bool operator==(const FileState&) const = default;
};

FileState readFileState(const std::string& path);

// Writes `bytes` to `path` and then sets its permission bits to `mode`; false on any failure.
bool writeFile(const std::string& path, std::string_view bytes, unsigned mode = 0644);

// The whole content of a file, or the empty text when it cannot be read.
std::string readFile(const std::string& path);

// The names in a directory, sorted.
std::vector<std::string> listDir(const std::string& path);

// Replaces every "$D" in `text` by `dir`.
std::string expandDir(std::string_view text, std::string_view dir);

}  // namespace schemastruct_test
