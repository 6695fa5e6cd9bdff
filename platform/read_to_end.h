// Reading a file of unknown length to its end, the same on every platform but for the read call,
// and the size limit that every input is held to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/platform.h"

namespace platform {

// One read: into `room` bytes at `into`, the count read, 0 at the end, or minus an error number.
using ReadSome = std::function<long(char* into, std::size_t room)>;

// 0 when an input of `size` bytes may be taken, EFBIG when it is longer than `limit`.
int checkInputSize(std::uint64_t size, std::uint64_t limit = kMaxInputBytes);

// Reads to the end with `readSome` into a buffer that lives until the process ends; `sizeHint` is
// the expected length, 0 when it is unknown. Stops with EFBIG as soon as more than `limit` bytes
// have come. Returns 0 or the error number.
int readToEnd(std::size_t sizeHint, std::string_view& bytes, const ReadSome& readSome,
              std::uint64_t limit = kMaxInputBytes);

}  // namespace platform
