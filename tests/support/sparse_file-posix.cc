// Sparse files through ftruncate, on POSIX systems and under WASI.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/sparse_file.h"

namespace schemastruct_test {

// Makes a file of a given length that occupies little disk space, returning the empty text or the
// reason it could not. A file that fails the check is deleted.
std::string makeSparseFile(const std::string& path, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return "cannot create " + path + ": " + std::strerror(errno);
  const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  // Saved before fstat and close can overwrite it.
  const int err = errno;
  struct stat status = {};
  const bool stated = ::fstat(fd, &status) == 0;
  ::close(fd);
  // Less than half the size may be allocated: for 1 MiB, under 1024 blocks of 512 bytes.
  if (sized && stated && static_cast<std::uint64_t>(status.st_blocks) * 512 < size / 2) return "";
  ::unlink(path.c_str());
  if (!sized) {
    return "the file system of " + path + " cannot make a sparse file of " + std::to_string(size) +
           " bytes: " + std::strerror(err);
  }
  return "the file system of " + path + " makes no sparse files";
}

}  // namespace schemastruct_test
