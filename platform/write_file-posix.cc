// Creating the output file on POSIX systems.
#include <fcntl.h>

#include <cerrno>

#include "base/error_text.h"
#include "platform/platform.h"

namespace platform {

base::Result<FileHandle> createOutputFile(const std::string& path) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, {}};
    if (errno != EINTR) return {kNoFile, {base::systemErrorText("open", path, errno)}};
  }
}

}  // namespace platform
