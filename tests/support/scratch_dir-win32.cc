// Scratch folders and file helpers on Windows, built on Win32 calls with UTF-16 paths, so that
// names which are not ASCII work.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/wtf8.h"
#include "tests/support/scratch_dir.h"

namespace schemastruct_test {
namespace {

// Makes, fills, inspects and removes test folders and files through Win32 calls. Paths arrive and
// leave as byte strings; widen and narrow convert them at the edges, and the recursive helpers
// work on wide strings in between. removeTree first turns its path into the unlimited form, while
// the other calls use the path as given. Modes shrink to the read-only attribute, which
// setReadOnly changes for setMode, writeFile and the removal alike.
std::wstring widen(std::string_view text) {
  const std::u16string units = platform::utf16FromWtf8(text);
  return std::wstring(units.begin(), units.end());
}

// The way back from widen. WTF-8 can also hold unpaired surrogates, which Windows allows in names,
// so a listed name can be widened again to reach the same file.
std::string narrow(const std::wstring& text) {
  return platform::wtf8FromUtf16(std::u16string(text.begin(), text.end()));
}

// Changes the one attribute and keeps the others. A path already in the wanted state counts as
// success without a write; one whose attributes cannot be read gives false.
bool setReadOnly(const std::wstring& path, bool readOnly) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD wanted = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  return wanted == attributes || SetFileAttributesW(path.c_str(), wanted) != 0;
}

// The absolute \\?\ form of `path`, which Windows never limits to MAX_PATH (the C runtime's calls
// that std::filesystem makes stop there), so a test's tree may go deeper than 260 characters.
std::wstring unlimitedForm(const std::string& path) {
  const std::wstring wide = widen(path);
  const wchar_t kPrefix[] = L"\\\\?\\";
  if (wide.starts_with(kPrefix)) return wide;
  // Without a buffer the result counts the terminating null, while the second call, when it
  // succeeds, leaves it out: C:\t gives 5, then 4. A length of size or more therefore means the
  // text did not fit, and the path is used as it came.
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  // A network path would need the \\?\UNC\ form; the temporary folder is on a drive.
  if (full.starts_with(L"\\\\")) return full;
  return kPrefix + full;
}

// Removes `path`, a folder with everything in it. A link is removed, not followed, and the
// read-only attribute, which keeps a file from being removed, is cleared first.
void removeUnlimited(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  setReadOnly(path, false);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    DeleteFileW(path.c_str());
    return;
  }
  // Junctions and links to folders carry the reparse attribute. Listing one would reach into its
  // target, so it goes straight to RemoveDirectoryW, which takes away the link alone.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        // Following "." or ".." would recurse into the same folder or climb out of the tree.
        if (name != L"." && name != L"..") removeUnlimited(path + L"\\" + name);
      } while (FindNextFileW(search, &found));
      // Closed before RemoveDirectoryW, since an open search handle can keep the folder from going
      // away.
      FindClose(search);
    }
  }
  RemoveDirectoryW(path.c_str());
}

// Depth first, with all levels appending to one vector. Links to files lack the directory
// attribute and are listed; folders that are reparse points are skipped, so links cannot form a
// loop. A folder that cannot be listed adds nothing.
void collectBelow(const std::wstring& dir, std::vector<std::string>& files) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  // FindFirstFileW has already delivered an entry, so the body runs before the first
  // FindNextFileW.
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring child = dir + L"\\" + name;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      files.push_back(narrow(child));
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      collectBelow(child, files);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

std::string makeTestDir(std::string_view prefix) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  // A result above MAX_PATH is the size that would have been needed, not a length written to temp.
  if (length == 0 || length > MAX_PATH) return "";
  static std::atomic<unsigned> counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process id keeps parallel test programs apart, the atomic counter the calls within one.
    // Further attempts step over folders left behind by an earlier process with the same id. The
    // temporary path ends in a backslash, so the prefix follows directly.
    const std::wstring path = std::wstring(temp, length) + widen(prefix) + L"-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++counter);
    if (CreateDirectoryW(path.c_str(), nullptr)) return narrow(path);
  }
  return "";
}

void removeTree(const std::string& path) { removeUnlimited(unlimitedForm(path)); }

bool isDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  // A link to a folder has the directory attribute itself, so it counts too.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::string> filesBelow(const std::string& dir) {
  std::vector<std::string> files;
  collectBelow(widen(dir), files);
  std::sort(files.begin(), files.end());
  return files;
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
  // Access 0 asks for neither reading nor writing, and FILE_FLAG_BACKUP_SEMANTICS is what lets
  // CreateFileW open a folder.
  const HANDLE file =
      CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool writeFile(const std::string& path, std::string_view bytes, unsigned mode) {
  const std::wstring wide = widen(path);
  // CREATE_ALWAYS is refused on a read-only file. The result is ignored because the file may not
  // exist yet.
  setReadOnly(wide, false);
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  // Comparing wrote with the full size catches a short write, and also a size the DWORD cast cuts:
  // 4 GiB + 5 bytes would write 5 and give false.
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
  // For example, 0755 has the owner's write bit and clears the attribute, while 0555 sets it.
  return setReadOnly(widen(path), keptMode(mode) == 0444);
}

std::string readFile(const std::string& path) {
  std::string bytes;
  const HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

std::vector<std::string> listDir(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((widen(path) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Sorted after narrowing, so the order is by bytes and not the file system's own.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace schemastruct_test
