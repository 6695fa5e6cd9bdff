// What the POSIX and WASI families share: both reach files through POSIX descriptors.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::posix {

// Reads to the end of `fd` into a buffer that lives until the process ends; `sizeHint` is the
// expected length, 0 when it is unknown. Returns 0 or the error number.
int readDescriptorToEnd(int fd, std::size_t sizeHint, std::string_view& bytes);

}  // namespace platform::posix
