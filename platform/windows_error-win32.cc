// Windows error codes as error numbers, and the two open failures that need a look at the path.
#include <cerrno>
#include <iterator>

#include "base/error_text.h"
#include "platform/win32.h"
#include "platform/wtf8.h"

namespace platform::win32 {
namespace {

// Codes that mingw-w64's headers lack.
constexpr DWORD kErrorStoppedOnSymlink = 681;
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

struct Mapping {
  DWORD Error;
  int Number;
};

// The codes that file operations return, each with the errno that Linux gives in that situation.
constexpr Mapping kMappings[] = {
    {ERROR_INVALID_FUNCTION, EINVAL},
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_ARENA_TRASHED, ENOMEM},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_INVALID_BLOCK, ENOMEM},
    {ERROR_BAD_ENVIRONMENT, E2BIG},
    {ERROR_BAD_FORMAT, ENOEXEC},
    {ERROR_INVALID_ACCESS, EINVAL},
    {ERROR_INVALID_DATA, EINVAL},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_CURRENT_DIRECTORY, EACCES},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_NO_MORE_FILES, ENOENT},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_BAD_UNIT, ENODEV},
    {ERROR_NOT_READY, EIO},
    {ERROR_BAD_COMMAND, EIO},
    {ERROR_CRC, EIO},
    {ERROR_BAD_LENGTH, EINVAL},
    {ERROR_SEEK, EIO},
    {ERROR_NOT_DOS_DISK, EIO},
    {ERROR_SECTOR_NOT_FOUND, EIO},
    {ERROR_OUT_OF_PAPER, EIO},
    {ERROR_WRITE_FAULT, EIO},
    {ERROR_READ_FAULT, EIO},
    {ERROR_GEN_FAILURE, EIO},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_WRONG_DISK, EIO},
    {ERROR_SHARING_BUFFER_EXCEEDED, ENOLCK},
    {ERROR_HANDLE_EOF, EIO},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_NOT_SUPPORTED, ENOTSUP},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_CANNOT_MAKE, EACCES},
    {ERROR_FAIL_I24, EACCES},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NO_PROC_SLOTS, EAGAIN},
    {ERROR_DRIVE_LOCKED, EACCES},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_OPEN_FAILED, EIO},
    {ERROR_BUFFER_OVERFLOW, ENAMETOOLONG},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_INVALID_TARGET_HANDLE, EBADF},
    {ERROR_CALL_NOT_IMPLEMENTED, ENOSYS},
    {ERROR_INSUFFICIENT_BUFFER, ENOBUFS},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_NEGATIVE_SEEK, EINVAL},
    {ERROR_SEEK_ON_DEVICE, ESPIPE},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_NOT_LOCKED, ENOLCK},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_BUSY, EBUSY},
    {ERROR_LOCK_FAILED, ENOLCK},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_NO_DATA, EPIPE},
    {ERROR_PIPE_NOT_CONNECTED, EPIPE},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_OPERATION_ABORTED, EINTR},
    {ERROR_NOACCESS, EFAULT},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
    {ERROR_DEVICE_NOT_CONNECTED, ENXIO},
    {kErrorDiskQuotaExceeded, base::kDiscQuotaErrno},
    {ERROR_NOT_ENOUGH_QUOTA, ENOMEM},
    {ERROR_CANT_ACCESS_FILE, EACCES},
    {kErrorStoppedOnSymlink, ELOOP},
    {ERROR_PRIVILEGE_NOT_HELD, EPERM},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_NOT_A_REPARSE_POINT, EINVAL},
    {ERROR_FILE_INVALID, EIO},
    {ERROR_IO_DEVICE, EIO},
};

// Codes below this share their numbers with errno values of the C runtime, so one that has no
// mapping of its own is given the C runtime's choice for it, EINVAL, rather than another error's
// words.
constexpr DWORD kFirstUnsharedCode = 200;

bool isDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether the nearest part of `path` that exists is a file and not a directory.
bool goesOnBelowAFile(const std::wstring& path) {
  std::wstring prefix = path;
  for (;;) {
    const std::size_t cut = prefix.find_last_of(L"\\/");
    if (cut == std::wstring::npos || cut == 0) return false;
    prefix.resize(cut);
    if (prefix.back() == L':') return false;  // a drive, which is never a file
    const DWORD attributes = GetFileAttributesW(prefix.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }
}

}  // namespace

std::wstring widePath(std::string_view path) {
  const std::u16string units = utf16FromWtf8(path);
  return std::wstring(units.begin(), units.end());
}

int errnoFromWindowsError(DWORD error) {
  for (const Mapping& mapping : kMappings) {
    if (mapping.Error == error) return mapping.Number;
  }
  if (error < kFirstUnsharedCode) return EINVAL;
  return static_cast<int>(error);
}

int errnoFromOpenError(DWORD error, const std::wstring& path) {
  if (error == ERROR_ACCESS_DENIED && isDirectory(path)) return EISDIR;
  if ((error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) && goesOnBelowAFile(path)) {
    return ENOTDIR;
  }
  return errnoFromWindowsError(error);
}

}  // namespace platform::win32
