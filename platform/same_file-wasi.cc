// Whether a path names the input file under WASI: the device and inode numbers that stat gives,
// with the path looked up as the input's was, through the host directory.
#include <sys/stat.h>

#include "platform/descriptor-posix.h"
#include "platform/platform.h"
#include "platform/wasi.h"

namespace platform {

bool namesFile(const std::string& path, const FileIdentity& file) {
  struct stat status = {};
  if (wasi::statPath(path, status) != 0) return false;
  return posix::fileIdentity(status) == file;
}

}  // namespace platform
