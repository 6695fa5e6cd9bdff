// Sparse files through ftruncate, or on Windows through the sparse attribute and SetEndOfFile.
#include "platform/sparse_file.h"

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace platform {

#ifdef _WIN32

// Creates or empties the file, sets its length without writing data, and returns an empty text or
// the reason for failure. The Windows version must mark the file sparse before it sets the length.
// The POSIX version has no such mark to set, so it measures afterwards how much disk the file
// took. Both remove the file on failure.
std::string makeSparseFile(const std::string& path, std::uint64_t size) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "cannot create " + path;
  // Without the attribute NTFS would give the file all its clusters.
  DWORD returned = 0;
  const bool sparse =
      DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr) != 0;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  const bool sized =
      sparse && SetFilePointerEx(file, end, nullptr, FILE_BEGIN) != 0 && SetEndOfFile(file) != 0;
  // The handle shares nothing, so the deletion below would be refused while it is open.
  CloseHandle(file);
  if (sized) return "";
  DeleteFileA(path.c_str());
  if (!sparse) return "the file system of " + path + " makes no sparse files";
  return "the file system of " + path + " cannot make a sparse file of " + std::to_string(size) +
         " bytes";
}

#else

std::string makeSparseFile(const std::string& path, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return "cannot create " + path + ": " + std::strerror(errno);
  const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  // Saved at once, since fstat, close and unlink may each change errno before the message is
  // built.
  const int err = errno;
  struct stat status = {};
  const bool stated = ::fstat(fd, &status) == 0;
  ::close(fd);
  // st_blocks counts units of 512 bytes: a 1 MiB file stored in full has 2048 of them, 1048576
  // bytes, which is not below 524288, while one with no blocks passes.
  if (sized && stated && static_cast<std::uint64_t>(status.st_blocks) * 512 < size / 2) return "";
  ::unlink(path.c_str());
  if (!sized) {
    return "the file system of " + path + " cannot make a sparse file of " + std::to_string(size) +
           " bytes: " + std::strerror(err);
  }
  return "the file system of " + path + " makes no sparse files";
}

#endif

}  // namespace platform
