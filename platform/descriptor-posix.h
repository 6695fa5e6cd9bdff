// What the POSIX and WASI families share: both reach files through POSIX descriptors.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace platform::posix {

// What tells the file of `status` from others: its device and inode numbers. The input's identity
// and the same-file check take it from here, so that both compare the same thing.
inline FileIdentity fileIdentity(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Reads to the end of `fd` into a buffer that lives until the process ends; `sizeHint` is the
// expected length, 0 when it is unknown. Returns 0 or the error number.
int readDescriptorToEnd(int fd, std::size_t sizeHint, std::string_view& bytes);

}  // namespace platform::posix
