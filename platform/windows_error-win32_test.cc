// Tests of Windows error codes read as error numbers, and of the open failures that look at the
// path.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "base/error_text.h"
#include "platform/win32.h"

namespace platform::win32 {
namespace {

TEST(WindowsError, CodesReadAsOnLinux) {
  struct Row {
    DWORD Error;
    std::string_view Want;
  };
  const Row rows[] = {
      {ERROR_FILE_NOT_FOUND, "no such file or directory"},
      {ERROR_PATH_NOT_FOUND, "no such file or directory"},
      {ERROR_ACCESS_DENIED, "permission denied"},
      {ERROR_INVALID_HANDLE, "bad file descriptor"},
      {ERROR_WRITE_PROTECT, "read-only file system"},
      {ERROR_DISK_FULL, "no space left on device"},
      {ERROR_HANDLE_DISK_FULL, "no space left on device"},
      {1295, "disc quota exceeded"},  // ERROR_DISK_QUOTA_EXCEEDED
      {ERROR_BROKEN_PIPE, "broken pipe"},
      {ERROR_NO_DATA, "broken pipe"},
      {ERROR_FILENAME_EXCED_RANGE, "file name too long"},
      {ERROR_DIRECTORY, "not a directory"},
      {ERROR_SHARING_VIOLATION, "device or resource busy"},
      {ERROR_USER_MAPPED_FILE, "errno 1224"},
      {ERROR_TOO_MANY_SEMAPHORES, "invalid argument"},  // 100, which is errno's EADDRINUSE
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Error);
    EXPECT_EQ(base::describeErrno(errnoFromWindowsError(row.Error)), row.Want);
  }
}

// The C runtime's errno values stay below 200 and Windows' codes go far beyond; a code passed on
// as its own number must not borrow the words of an errno.
TEST(WindowsError, NoCodeWithoutAnErrnoReadsAsAnother) {
  for (DWORD error = 200; error < 16000; ++error) {
    const int number = errnoFromWindowsError(error);
    if (number != static_cast<int>(error) || number == base::kDiscQuotaErrno) continue;
    EXPECT_EQ(base::describeErrno(number), "errno " + std::to_string(error));
  }
}

TEST(WindowsError, OpenFailuresLookAtThePath) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("windows_error_test." + std::to_string(std::random_device()()));
  ASSERT_TRUE(std::filesystem::create_directory(dir));
  const std::filesystem::path file = dir / "file";
  std::ofstream(file) << "x";
  struct Row {
    std::string_view Name;
    DWORD Error;
    std::filesystem::path Path;
    std::string_view Want;
  };
  const Row rows[] = {
      {"a directory refused", ERROR_ACCESS_DENIED, dir, "is a directory"},
      {"a file refused", ERROR_ACCESS_DENIED, file, "permission denied"},
      {"below a file", ERROR_PATH_NOT_FOUND, file / "x" / "y", "not a directory"},
      {"below a missing directory", ERROR_PATH_NOT_FOUND, dir / "missing" / "x",
       "no such file or directory"},
      {"a missing file", ERROR_FILE_NOT_FOUND, dir / "missing", "no such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(base::describeErrno(errnoFromOpenError(row.Error, row.Path.wstring())), row.Want);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform::win32
