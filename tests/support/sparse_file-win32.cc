// Sparse files on Windows, through the sparse attribute and SetEndOfFile.
#include <windows.h>
#include <winioctl.h>

#include "tests/support/sparse_file.h"

namespace schemastruct_test {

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
  CloseHandle(file);
  if (sized) return "";
  DeleteFileA(path.c_str());
  if (!sparse) return "the file system of " + path + " makes no sparse files";
  return "the file system of " + path + " cannot make a sparse file of " + std::to_string(size) +
         " bytes";
}

}  // namespace schemastruct_test
