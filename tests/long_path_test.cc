// Paths past the 260 characters of Windows' MAX_PATH: the tool reads and writes them like any
// other path, and its Windows executable carries the manifest without which Windows refuses them.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"
#ifdef _WIN32
#include "platform/wtf8.h"
#endif

namespace schemastruct_test {
namespace {

const std::string kBinary = SCHEMASTRUCT_BINARY;
const std::string kSourceDir = SCHEMASTRUCT_SOURCE_DIR;

#ifdef _WIN32
std::wstring widen(const std::string& text) {
  const std::u16string units = platform::utf16FromWtf8(text);
  return std::wstring(units.begin(), units.end());
}

// This test program has no manifest, so its own calls reach a long path only in the form that
// Windows never limits: absolute, behind \\?\.
std::string ownForm(const std::string& path) { return "\\\\?\\" + path; }

// Why Windows would refuse the tool a long path here, or the empty text when it would not:
// Windows grants long paths to a program whose manifest asks for them only while the system's
// LongPathsEnabled setting is 1. Wine sets no such limit.
std::string whyNoLongPaths() {
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) return "";
  DWORD enabled = 0;
  DWORD size = sizeof enabled;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\FileSystem",
                   L"LongPathsEnabled", RRF_RT_REG_DWORD, nullptr, &enabled,
                   &size) == ERROR_SUCCESS &&
      enabled == 1) {
    return "";
  }
  return "Windows here has long paths turned off (LongPathsEnabled is not 1), and a program's "
         "manifest cannot turn them on";
}
#else
std::string ownForm(const std::string& path) { return path; }
std::string whyNoLongPaths() { return ""; }
#endif

TEST(LongPaths, InputAndOutputPastTwoHundredSixtyCharacters) {
  if (const std::string why = whyNoLongPaths(); !why.empty()) GTEST_SKIP() << why;
  ScratchDir dir;
  std::string deep = dir.path();
  for (const char letter : {'a', 'b', 'c', 'd', 'e'}) {
    deep += kPathSeparator;
    deep += std::string(60, letter);
    ASSERT_TRUE(makeDirectory(ownForm(deep), 0755)) << deep;
  }
  const std::string input = deep + kPathSeparator + "in.json";
  const std::string output = deep + kPathSeparator + "out.go";
  const std::string missing = deep + kPathSeparator + "missing.json";
  ASSERT_GT(input.size(), 260U);
  ASSERT_TRUE(writeFile(ownForm(input), readFile(kSourceDir + "/examples/person.schema.json")));
  RunOptions options;
  options.Directory = dir.path();

  EXPECT_EQ(runProgram(kBinary, {"schemastruct", "-i", input, "-o", output}, options),
            (RunResult{"", "", 0}));
  EXPECT_EQ(readFile(ownForm(output)), readFile(kSourceDir + "/tests/cases/person.go"));
  // A missing file that deep gets the reason of any missing file, not one about the length.
  EXPECT_EQ(runProgram(kBinary, {"schemastruct", "-i", missing}, options),
            (RunResult{"",
                       "Failed to read the input file with error  open " + missing +
                           ": no such file or directory\n",
                       1}));
}

TEST(WindowsManifest, AsksForLongPaths) {
#ifndef _WIN32
  GTEST_SKIP() << "cannot exist off Windows: only a Windows executable carries an application "
                  "manifest";
#else
  const HMODULE module = LoadLibraryExW(widen(kBinary).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << "cannot load " << kBinary << ": error " << GetLastError();
  // Windows takes a program's manifest from resource 1 of type 24 (RT_MANIFEST) only.
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << kBinary << " has no manifest";
  const HGLOBAL loaded = LoadResource(module, found);
  ASSERT_NE(loaded, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(loaded)),
                             SizeofResource(module, found));
  FreeLibrary(module);
  // The setting counts only in the namespace of the Windows 10 settings.
  EXPECT_NE(manifest.find("xmlns:ws2=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\""),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos)
      << manifest;
#endif
}

}  // namespace
}  // namespace schemastruct_test
