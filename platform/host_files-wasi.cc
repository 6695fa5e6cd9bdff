// The host directory of the path protocol: a preopened directory named kHostDirectoryName, in
// which each host path is one encoded element. Without it (other runtimes, a browser, a file
// system in memory) paths go to wasi-libc as they are, resolved against its preopens.
#include <fcntl.h>
#include <wasi/api.h>

#include <cerrno>
#include <cstring>

#include "platform/host_path.h"
#include "platform/wasi.h"

namespace platform::wasi {
namespace {

// The preopened descriptors come first, from 3 up; the first that is none ends them.
int findHostDirectory() {
  for (__wasi_fd_t fd = 3;; ++fd) {
    __wasi_prestat_t prestat;
    if (__wasi_fd_prestat_get(fd, &prestat) != __WASI_ERRNO_SUCCESS) return -1;
    if (prestat.tag != __WASI_PREOPENTYPE_DIR ||
        prestat.u.dir.pr_name_len != kHostDirectoryName.size()) {
      continue;
    }
    char name[kHostDirectoryName.size()];
    if (__wasi_fd_prestat_dir_name(fd, reinterpret_cast<std::uint8_t*>(name), sizeof name) ==
            __WASI_ERRNO_SUCCESS &&
        std::memcmp(name, kHostDirectoryName.data(), sizeof name) == 0) {
      return static_cast<int>(fd);
    }
  }
}

int hostDirectory() {
  static const int fd = findHostDirectory();
  return fd;
}

}  // namespace

// An empty path names nothing, as POSIX has it; wasi-libc would take it for its working directory.
int openPath(const std::string& path, int flags) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  const int dir = hostDirectory();
  if (dir < 0) return ::open(path.c_str(), flags);
  return ::openat(dir, encodeHostPath(path).c_str(), flags);
}

int statPath(const std::string& path, struct stat& status) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  const int dir = hostDirectory();
  if (dir < 0) return ::stat(path.c_str(), &status);
  return ::fstatat(dir, encodeHostPath(path).c_str(), &status, 0);
}

}  // namespace platform::wasi
