// Whether a path names the input file on POSIX systems: the device and inode numbers that stat
// gives, through any spelling, hard link or symbolic link.
#include <sys/stat.h>

#include "platform/descriptor-posix.h"
#include "platform/platform.h"

namespace platform {

bool namesFile(const std::string& path, const FileIdentity& file) {
  struct stat status = {};
  if (::stat(path.c_str(), &status) != 0) return false;
  return posix::fileIdentity(status) == file;
}

}  // namespace platform
