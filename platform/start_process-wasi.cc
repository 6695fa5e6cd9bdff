// Starting the process under WASI: wasi-libc hands over the arguments in UTF-8 as they came, and
// its allocator needs no tuning.
#include "platform/platform.h"

namespace platform {

std::span<const char* const> startProcess(int argc, char** argv) {
  return {argv, static_cast<std::size_t>(argc)};
}

}  // namespace platform
