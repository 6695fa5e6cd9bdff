// Reading the input file on Windows: read whole into memory with ReadFile, in the bytes the file
// holds.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/error_text.h"
#include "platform/platform.h"
#include "platform/read_to_end.h"
#include "platform/win32.h"

namespace platform {
namespace {

// ReadFile takes a 32-bit length; 1 GiB stays well inside it.
constexpr std::size_t kMaxRead = std::size_t{1} << 30;

base::Result<InputFile> failWith(std::string_view op, const std::string& path, int err) {
  return {InputFile{}, {base::systemErrorText(op, path, err)}};
}

// Reads to the end of `file`; returns 0 or the error number.
int readToEnd(HANDLE file, std::size_t sizeHint, std::string_view& bytes) {
  return platform::readToEnd(sizeHint, bytes, [file](char* into, std::size_t room) -> long {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(room, kMaxRead));
    if (ReadFile(file, into, want, &got, nullptr)) return static_cast<long>(got);
    const DWORD error = GetLastError();
    // The writing end of a pipe was closed: the end of the input.
    if (error == ERROR_BROKEN_PIPE) return 0;
    return -win32::errnoFromWindowsError(error);
  });
}

// Opens `path` for reading, directories included (they are refused later, as a read), sharing
// it with every other reader and writer as a POSIX open would.
HANDLE openForReading(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

}  // namespace

base::Result<InputFile> readFile(const std::string& path) {
  const std::wstring wide = win32::widePath(path);
  const HANDLE file = openForReading(wide);
  if (file == INVALID_HANDLE_VALUE) {
    return failWith("open", path, win32::errnoFromOpenError(GetLastError(), wide));
  }

  InputFile input;
  std::size_t sizeHint = 0;
  if (GetFileType(file) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file, &info)) {
      const DWORD error = GetLastError();
      CloseHandle(file);
      return failWith("read", path, win32::errnoFromWindowsError(error));
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      CloseHandle(file);
      return failWith("read", path, EISDIR);
    }
    input.Identity = win32::fileIdentity(info);
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (const int err = checkInputSize(size); err != 0) {
      CloseHandle(file);
      return failWith("read", path, err);
    }
    sizeHint = static_cast<std::size_t>(size);
  }
  const int err = readToEnd(file, sizeHint, input.Bytes);
  CloseHandle(file);  // a failed close loses nothing that was read
  if (err != 0) return failWith("read", path, err);
  // A file on disk ends where its size said; fewer bytes mean it was cut while it was read.
  if (input.Bytes.size() < sizeHint) {
    std::string text = "read ";
    text.append(path).append(": ").append(base::kShrankDescription);
    return {InputFile{}, {std::move(text)}};
  }
  return {input, {}};
}

// Nothing is mapped, so no fault can come from the input once it is read.
void reportInputFaultsAs(std::string) {}

}  // namespace platform
