// What the Windows implementation files share: paths in UTF-16 and Windows error codes turned
// into the error numbers whose words base/error_text.cc holds.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform::win32 {

// What tells the file of `info` from others: its volume serial number and file index. The
// input's identity and the same-file check take it from here, so that both compare the same
// thing.
inline FileIdentity fileIdentity(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}};
}

// The UTF-16 form of a path the tool holds in WTF-8, as CreateFileW takes it.
std::wstring widePath(std::string_view path);

// The error number for a Windows error code: the errno value of the same meaning where there is
// one, the code itself where there is none (it then reads "errno CODE").
int errnoFromWindowsError(DWORD error);

// errnoFromWindowsError for a failed open of `path`, where Windows' code says less than Linux
// would: a directory refused for writing is "is a directory", and a path that goes on below a
// file is "not a directory" where Windows says only that the path is not found.
int errnoFromOpenError(DWORD error, const std::wstring& path);

}  // namespace platform::win32
