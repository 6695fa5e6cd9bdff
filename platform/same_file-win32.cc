// Whether a path names the input file on Windows: the volume serial number and file index of the
// file it opens, through any spelling, case, hard link or symbolic link.
#include "platform/platform.h"
#include "platform/win32.h"

namespace platform {

bool namesFile(const std::string& path, const FileIdentity& file) {
  if (file == FileIdentity{}) return false;  // the input is no file on disk
  // Opened for its attributes only, shared with every other opener; a folder opens too, and
  // differs from any file.
  const HANDLE handle = CreateFileW(win32::widePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info = {};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return false;
  return win32::fileIdentity(info) == file;
}

}  // namespace platform
