// Reading the input file on POSIX systems: mapped when it is a regular file, read to its end
// otherwise, with a SIGBUS handler for a mapped file that shrinks.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "base/error_text.h"
#include "platform/descriptor-posix.h"
#include "platform/platform.h"
#include "platform/read_to_end.h"

namespace platform {
namespace {

// The most recent mapping (page-rounded) and the line to write when it faults.
std::uintptr_t gMappingBegin = 0;
std::uintptr_t gMappingEnd = 0;
const std::string* gFaultLine = nullptr;

base::Result<InputFile> failWith(std::string_view op, const std::string& path, int err) {
  return {InputFile{}, {base::systemErrorText(op, path, err)}};
}

// Maps a regular file whole; false when the file system cannot map it.
bool mapWhole(int fd, std::size_t size, std::string_view& bytes) {
#if defined(MAP_POPULATE)
  // Linux reads the pages in ahead of the parser, instead of one fault per page.
  constexpr int kFlags = MAP_PRIVATE | MAP_POPULATE;
#else
  constexpr int kFlags = MAP_PRIVATE;
#endif
  void* mapping = ::mmap(nullptr, size, PROT_READ, kFlags, fd, 0);
  if (mapping == MAP_FAILED) return false;
  const auto begin = reinterpret_cast<std::uintptr_t>(mapping);
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  gMappingBegin = begin;
  gMappingEnd = begin + (size + page - 1) / page * page;
  bytes = std::string_view(static_cast<const char*>(mapping), size);
  return true;
}

// Only async-signal-safe calls here: write and poll (in writeAll), _exit, sigaction, raise.
void onBusError(int number, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  // A positive code marks a fault raised by the kernel, not a signal sent by some process.
  if (info->si_code > 0 && gFaultLine != nullptr && address >= gMappingBegin &&
      address < gMappingEnd) {
    (void)writeAll(STDERR_FILENO, *gFaultLine);
    _exit(1);
  }
  // Not ours: the default action takes over once the handler returns and unblocks the signal.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(number, &fallback, nullptr);
  raise(number);
}

}  // namespace

base::Result<InputFile> readFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return failWith("open", path, errno);

  InputFile file;
  struct stat status = {};
  if (::fstat(fd, &status) != 0) {
    const int err = errno;
    ::close(fd);
    return failWith("read", path, err);
  }
  file.Identity = posix::fileIdentity(status);
  // Refused before it is mapped; what is read to its end is held to the same limit as it comes.
  if (S_ISREG(status.st_mode)) {
    if (const int err = checkInputSize(static_cast<std::uint64_t>(status.st_size)); err != 0) {
      ::close(fd);
      return failWith("read", path, err);
    }
  }
  // A regular file that reports size 0 may still have content (/proc), so it is read instead.
  if (S_ISREG(status.st_mode) && status.st_size > 0) {
    file.Mapped = mapWhole(fd, static_cast<std::size_t>(status.st_size), file.Bytes);
  }
  if (!file.Mapped) {
    const std::size_t sizeHint =
        S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
    if (const int err = posix::readDescriptorToEnd(fd, sizeHint, file.Bytes); err != 0) {
      ::close(fd);
      return failWith("read", path, err);
    }
  }
  ::close(fd);  // a failed close loses nothing that was read
  return {file, {}};
}

void reportInputFaultsAs(std::string line) {
  static std::string faultLine;
  faultLine = std::move(line);
  gFaultLine = &faultLine;
  struct sigaction action = {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

}  // namespace platform
