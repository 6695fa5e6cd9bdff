// Starting the process and creating the output file on POSIX systems.
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>

#include "base/error_text.h"
#include "platform/platform.h"

namespace platform {

std::span<const char* const> startProcess(int argc, char** argv) {
#if defined(__GLIBC__)
  // glibc raises its mapping threshold to the size of each large block given back, after which
  // such blocks come from the heap and stay resident when freed: the reader's scratch would then
  // add to the peak of the struct building that follows. A fixed threshold gives them back.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  return {argv, static_cast<std::size_t>(argc)};
}

base::Result<FileHandle> createOutputFile(const std::string& path) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, {}};
    if (errno != EINTR) return {kNoFile, {base::systemErrorText("open", path, errno)}};
  }
}

}  // namespace platform
