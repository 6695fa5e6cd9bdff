// Creating the output file under WASI.
#include <fcntl.h>

#include <cerrno>

#include "base/error_text.h"
#include "platform/platform.h"
#include "platform/wasi.h"

namespace platform {

base::Result<FileHandle> createOutputFile(const std::string& path) {
  // Read and write, as on Linux: a FIFO then opens without waiting for a reader.
  const int fd = wasi::openPath(path, O_RDWR | O_CREAT | O_TRUNC);
  if (fd < 0) return {kNoFile, {base::systemErrorText("open", path, errno)}};
  return {fd, {}};
}

}  // namespace platform
