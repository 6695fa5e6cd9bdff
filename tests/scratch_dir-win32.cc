// Scratch directories and file helpers on Windows, built on Win32 calls with UTF-16 paths, so
// that names which are not ASCII work.
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/wtf8.h"
#include "scratch_dir.h"

namespace schemastruct_test {
namespace {

// Converts paths between the 8-bit strings callers use and the UTF-16 that Win32 takes, and builds
// the scratch directory and file helpers on that. Paths are widened on entry, and names handed
// back to callers are narrowed. Permission modes come down to the read-only attribute, which the
// mode-setting helpers change through one function; overwriting and removal use the same function
// to clear it first.
std::wstring widen(const std::string& text) {
  const std::u16string units = platform::utf16FromWtf8(text);
  return std::wstring(units.begin(), units.end());
}

std::string narrow(const std::wstring& text) {
  return platform::wtf8FromUtf16(std::u16string(text.begin(), text.end()));
}

// Changes only the read-only bit and leaves the other attributes as they were. A path that already
// has the wanted state succeeds without a write; one whose attributes cannot be read gives false.
bool setReadOnly(const std::wstring& path, bool readOnly) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD wanted = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  return wanted == attributes || SetFileAttributesW(path.c_str(), wanted) != 0;
}

// Removes `path` and everything in it. The path is in the \\?\ form, which Windows never limits
// to MAX_PATH, so a test's tree may go deeper than 260 characters (the C runtime's calls that
// std::filesystem makes stop there). A link is removed, not followed, and the read-only attribute,
// which keeps a file from being removed, is cleared first.
void removeTree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Following these two entries would recurse into the same directory again or climb into its
      // parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      setReadOnly(child, false);
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileW(child.c_str());
      } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // For a directory link this removes the link itself; recursing would delete the contents
        // of its target.
        RemoveDirectoryW(child.c_str());
      } else {
        removeTree(child);
      }
    } while (FindNextFileW(search, &found));
    // Closed before the directory is removed, since an open search handle would keep it in
    // existence.
    FindClose(search);
  }
  setReadOnly(path, false);
  RemoveDirectoryW(path.c_str());
}

}  // namespace

ScratchDir::ScratchDir() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  // On success the length excludes the terminating null; a value above MAX_PATH is the size a
  // larger buffer would need, so the text in temp is not usable.
  if (length == 0 || length > MAX_PATH) return;
  // Shared by all objects in the process, so each attempt takes a new number, while the process id
  // keeps concurrent test processes apart.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring path = std::wstring(temp, length) + L"schemastruct-test-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++counter);
    // Fails when the name is already there, for example left over from an earlier process with the
    // same id; the next number is then tried. After 100 failures path_ stays empty and the
    // destructor removes nothing.
    if (CreateDirectoryW(path.c_str(), nullptr)) {
      path_ = narrow(path);
      return;
    }
  }
}

ScratchDir::~ScratchDir() {
  if (!path_.empty()) removeTree(L"\\\\?\\" + widen(path_));
}

FileState readFileState(const std::string& path) {
  FileState state;
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return state;
  state.Exists = true;
  state.Mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  state.Bytes = readFile(path);
  return state;
}

// Opened rather than asked for its attributes, which wine does not give for devices.
bool pathExists(const std::string& path) {
  // Asks for no access rights, as only existence matters, and shares everything so that a file in
  // use elsewhere can still be opened. Without the backup flag a directory could not be opened.
  const HANDLE file =
      CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool writeFile(const std::string& path, std::string_view bytes, unsigned mode) {
  const std::wstring wide = widen(path);
  // CREATE_ALWAYS is refused on a read-only file, so one written earlier with mode 0444 could not
  // be overwritten. The result is ignored because the file may not exist yet.
  setReadOnly(wide, false);
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  // The count is compared with the full size, so a short write, or a size that the cast to DWORD
  // cut down, gives false.
  const bool complete =
      bytes.empty() ||
      (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
       wrote == bytes.size());
  CloseHandle(file);
  return complete && setMode(path, mode);
}

bool makeDirectory(const std::string& path, unsigned mode) {
  return CreateDirectoryW(widen(path).c_str(), nullptr) && setMode(path, mode);
}

bool setMode(const std::string& path, unsigned mode) {
  // Only the owner's write bit counts: 0644 is kept as 0666 and clears the attribute, 0555 is kept
  // as 0444 and sets it.
  return setReadOnly(widen(path), keptMode(mode) == 0444);
}

std::string readFile(const std::string& path) {
  std::string bytes;
  const HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[65536];
  // A successful read of zero bytes marks the end of the file; a read error also ends the loop,
  // and what was read up to then is returned.
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

std::vector<std::string> listDir(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((widen(path) + L"\\*").c_str(), &found);
  // A directory that cannot be searched gives an empty list, the same result as one without
  // entries.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Sorted after narrowing, so the order is that of the 8-bit names the caller sees.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace schemastruct_test
