// Tests of telling whether a path names the input file, which keeps -o from naming the input.

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <string>
#ifdef _WIN32
#include <filesystem>
#endif

#include "platform/platform.h"
#include "tests/support/file_fixture.h"

namespace platform {
namespace {

class SameFileTest : public schemastruct_test::FileFixture {
 protected:
  SameFileTest() : FileFixture("same_file_test") {}
};

// The output file must never be the input under another name: creating it would cut the input
// short before it is read.
TEST_F(SameFileTest, TellsEveryPathThatNamesTheFile) {
  const std::string path = write("schema.json", "{}");
  const std::string other = write("other.json", "{}");
#ifdef _WIN32
  ASSERT_TRUE(CreateHardLinkA((dir_ + "/hard.json").c_str(), path.c_str(), nullptr));
  // Symbolic links need a privilege or developer mode, and wine makes none while it reports
  // success; where none is made only the rest is checked.
  const bool soft = CreateSymbolicLinkA((dir_ + "/soft.json").c_str(), "schema.json", 0) != 0 &&
                    GetFileAttributesA((dir_ + "/soft.json").c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  ASSERT_EQ(::link(path.c_str(), (dir_ + "/hard.json").c_str()), 0);
  ASSERT_EQ(::symlink("schema.json", (dir_ + "/soft.json").c_str()), 0);
  const bool soft = true;
#endif
  const base::Result<InputFile> result = readFile(path);
  ASSERT_EQ(result.Err.Text, "");
  const FileIdentity& id = result.Value.Identity;
  EXPECT_TRUE(namesFile(path, id));
  EXPECT_TRUE(namesFile(dir_ + "/./schema.json", id));
  EXPECT_TRUE(namesFile(dir_ + "/hard.json", id));
  if (soft) {
    EXPECT_TRUE(namesFile(dir_ + "/soft.json", id));
  }
#ifdef _WIN32
  // Windows paths ignore case, take either slash and may go through ".." and the drive's root.
  EXPECT_TRUE(namesFile(dir_ + "\\SCHEMA.JSON", id));
  EXPECT_TRUE(namesFile(
      dir_ + "\\..\\" + std::filesystem::path(dir_).filename().string() + "/schema.json", id));
#endif
  EXPECT_FALSE(namesFile(other, id));
  EXPECT_FALSE(namesFile(dir_ + "/missing.json", id));
  EXPECT_FALSE(namesFile(dir_, id));
}

}  // namespace
}  // namespace platform
