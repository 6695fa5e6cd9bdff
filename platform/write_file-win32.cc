// The output side on Windows: the standard handles, creating the output file, the full-write
// loop and closing. Every byte goes out through WriteFile as it is; no C runtime stream, and so
// no text mode, is involved.
#include <algorithm>
#include <cerrno>

#include "base/error_text.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace platform {
namespace {

// WriteFile takes a 32-bit length; 1 GiB stays well inside it.
constexpr std::size_t kMaxWrite = std::size_t{1} << 30;

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// A standard handle as a FileHandle. A missing one is the null handle, which fails every write
// with "bad file descriptor", and never INVALID_HANDLE_VALUE, whose value is kNoFile.
FileHandle standardHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  return reinterpret_cast<FileHandle>(handle);
}

}  // namespace

FileHandle standardOutput() { return standardHandle(STD_OUTPUT_HANDLE); }
FileHandle standardError() { return standardHandle(STD_ERROR_HANDLE); }

int writeAll(FileHandle file, std::string_view bytes) {
  const HANDLE handle = handleOf(file);
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    DWORD wrote = 0;
    if (!WriteFile(handle, at, static_cast<DWORD>(std::min(left, kMaxWrite)), &wrote, nullptr)) {
      const DWORD error = GetLastError();
      // A handle opened without write access, which POSIX calls a bad descriptor for writing.
      if (error == ERROR_ACCESS_DENIED) return EBADF;
      return win32::errnoFromWindowsError(error);
    }
    if (wrote == 0) return EIO;  // no progress and no error: stop rather than spin
    at += wrote;
    left -= wrote;
  }
  return 0;
}

int closeFile(FileHandle file) {
  if (!CloseHandle(handleOf(file))) return win32::errnoFromWindowsError(GetLastError());
  return 0;
}

base::Result<FileHandle> createOutputFile(const std::string& path) {
  const std::wstring wide = win32::widePath(path);
  // Opened in place like O_CREAT without O_EXCL, so an existing file keeps its attributes, then
  // cut to length zero like O_TRUNC. Shared with every other reader and writer, as on POSIX.
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const int err = win32::errnoFromOpenError(GetLastError(), wide);
    return {kNoFile, {base::systemErrorText("open", path, err)}};
  }
  // Devices (NUL, CON) have no length to cut, as O_TRUNC leaves them alone.
  if (GetLastError() == ERROR_ALREADY_EXISTS && GetFileType(file) == FILE_TYPE_DISK &&
      !SetEndOfFile(file)) {
    const int err = win32::errnoFromWindowsError(GetLastError());
    CloseHandle(file);
    return {kNoFile, {base::systemErrorText("open", path, err)}};
  }
  return {reinterpret_cast<FileHandle>(file), {}};
}

}  // namespace platform
