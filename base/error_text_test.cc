// The descriptions of error numbers, which read the same on every platform.
#include "base/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace base {
namespace {

TEST(ErrorTextTest, Descriptions) {
  struct Row {
    int Err;
    std::string Want;
  };
  const Row rows[] = {
      {ENOENT, "no such file or directory"},
      {EACCES, "permission denied"},
      {ENOTDIR, "not a directory"},
      {EISDIR, "is a directory"},
      {EROFS, "read-only file system"},
      {ENAMETOOLONG, "file name too long"},
      {ELOOP, "too many levels of symbolic links"},
      {ENOSPC, "no space left on device"},
      {EPIPE, "broken pipe"},
      {EBADF, "bad file descriptor"},
      {kDiscQuotaErrno, "disc quota exceeded"},
      {99999, "errno 99999"},
      {-3, "errno -3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Err);
    EXPECT_EQ(describeErrno(row.Err), row.Want);
  }
  EXPECT_EQ(systemErrorText("open", "out/x.go", ENOENT),
            "open out/x.go: no such file or directory");
  EXPECT_EQ(systemErrorText("open", "", EISDIR), "open : is a directory");
}

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
// The table holds the C library's words; a number it lacks would read "errno N" elsewhere too.
TEST(ErrorTextTest, AgreesWithTheCLibrary) {
  for (int err = 1; err < 200; ++err) {
    const char* words = strerrordesc_np(err);
    if (words == nullptr) {
      EXPECT_EQ(describeErrno(err), "errno " + std::to_string(err));
      continue;
    }
    std::string want(words);
    if (err == EDQUOT) want = "Disc quota exceeded";  // the one text of our own
    if (want[0] >= 'A' && want[0] <= 'Z') want[0] = static_cast<char>(want[0] - 'A' + 'a');
    EXPECT_EQ(describeErrno(err), want) << "errno " << err;
  }
}
#endif

}  // namespace
}  // namespace base
