// Reading a file of unknown length to its end, the same on every platform but for the read call.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace platform {

// One read: into `room` bytes at `into`, the count read, 0 at the end, or minus an error number.
using ReadSome = std::function<long(char* into, std::size_t room)>;

// Reads to the end with `readSome` into a buffer that lives until the process ends; `sizeHint` is
// the expected length, 0 when it is unknown. Returns 0 or the error number.
int readToEnd(std::size_t sizeHint, std::string_view& bytes, const ReadSome& readSome);

}  // namespace platform
