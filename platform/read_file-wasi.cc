// Reading the input file under WASI: read to its end, as there is no mapping; nothing can fault
// while the text is parsed, so there is nothing to report.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/error_text.h"
#include "platform/descriptor-posix.h"
#include "platform/platform.h"
#include "platform/read_to_end.h"
#include "platform/wasi.h"

namespace platform {
namespace {

base::Result<InputFile> failWith(std::string_view op, const std::string& path, int err) {
  return {InputFile{}, {base::systemErrorText(op, path, err)}};
}

}  // namespace

base::Result<InputFile> readFile(const std::string& path) {
  const int fd = wasi::openPath(path, O_RDONLY);
  if (fd < 0) return failWith("open", path, errno);

  InputFile file;
  struct stat status = {};
  if (::fstat(fd, &status) != 0) {
    const int err = errno;
    ::close(fd);
    return failWith("read", path, err);
  }
  file.Identity = posix::fileIdentity(status);
  // Checked before the size is narrowed to the 32 bits of size_t.
  if (S_ISREG(status.st_mode)) {
    if (const int err = checkInputSize(static_cast<std::uint64_t>(status.st_size)); err != 0) {
      ::close(fd);
      return failWith("read", path, err);
    }
  }
  const std::size_t sizeHint =
      S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
  const int err = posix::readDescriptorToEnd(fd, sizeHint, file.Bytes);
  ::close(fd);  // a failed close loses nothing that was read
  if (err != 0) return failWith("read", path, err);
  return {file, {}};
}

void reportInputFaultsAs(std::string) {}

}  // namespace platform
