// Starting the process on POSIX systems: the arguments as they came, and, with glibc, large
// blocks given back to the system when freed.
// Any header of the C library defines __GLIBC__ where glibc is the one; unistd.h is in all.
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

}  // namespace platform
