// Tests of the output stream: every byte arrives through a slow pipe, and failures are reported.
#include "output_stream.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace schemastruct {
namespace {

// Reads `fd` to its end in small bites, yielding between them, so the writer keeps finding the
// pipe full.
std::string drainSlowly(int fd) {
  std::string got;
  char bite[997];
  for (;;) {
    const ssize_t n = ::read(fd, bite, sizeof bite);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(bite, static_cast<std::size_t>(n));
    sched_yield();
  }
  return got;
}

std::string pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 23);
  return text;
}

TEST(OutputStream, DeliversEveryByteThroughASmallSlowPipe) {
  struct Row {
    std::string_view name;
    bool nonBlocking;     // short writes and EAGAIN, waited out with poll
    bool collectedFirst;  // rendered in memory, then written in one go
  };
  const Row rows[] = {
      {"blocking", false, false},
      {"non-blocking", true, false},
      {"non-blocking, collected first", true, true},
  };
  const std::string text = pattern(3 * OutputStream::kFlushSize + 12345);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
#ifdef F_SETPIPE_SZ
    ::fcntl(ends[1], F_SETPIPE_SZ, 4096);  // a hint; the test holds at any capacity
#endif
    if (row.nonBlocking) {
      ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    }
    std::string got;
    std::thread reader([&] { got = drainSlowly(ends[0]); });

    OutputStream w(row.collectedFirst ? platform::kNoFile : ends[1], "pipe");
    for (std::size_t at = 0; at < text.size(); at += 1000) {
      w.append(std::string_view(text).substr(at, 1000));
    }
    if (row.collectedFirst) {
      EXPECT_EQ(w.buffered().size(), text.size());
      w.setTarget(ends[1], "pipe");
    }
    EXPECT_EQ(w.finish(true).Text, "");  // closing the write end lets the reader see the end
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(got == text);
  }
}

TEST(OutputStream, ReportsTheFirstFailedWrite) {
  struct Row {
    std::string_view name;
    const char* path;
    int flags;
    std::string_view want;
  };
  const Row rows[] = {
      {"full device", "/dev/full", O_WRONLY, "write /dev/full: no space left on device"},
      {"descriptor not open for writing", "/dev/null", O_RDONLY,
       "write /dev/null: bad file descriptor"},
  };
  std::string missing;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int fd = ::open(row.path, row.flags | O_CLOEXEC);
    if (fd < 0) {
      missing += std::string(" ") + row.path;
      continue;
    }
    OutputStream w(fd, row.path);
    // Past the flush mark, so the failure is met while appending and kept until finish().
    w.append(pattern(OutputStream::kFlushSize));
    w.append("more");
    EXPECT_EQ(w.finish(true).Text, row.want);
  }
  if (!missing.empty()) GTEST_SKIP() << "not on this system:" << missing;
}

class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/output_test.XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    ::unlink((dir_ + "/out.go").c_str());
    ::rmdir(dir_.c_str());
  }
  std::string dir_;
};

TEST_F(OutputFile, TruncatesAnExistingFileAndWritesTheText) {
  const std::string path = dir_ + "/out.go";
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "old text that is longer\n", 24), 24);
    ::close(fd);
  }
  const base::Result<platform::FileHandle> file = platform::createOutputFile(path);
  ASSERT_EQ(file.Err.Text, "");
  OutputStream w(file.Value, path);
  w.append("package main\n");
  EXPECT_EQ(w.finish(true).Text, "");

  char got[64];
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const ssize_t n = ::read(fd, got, sizeof got);
  ::close(fd);
  EXPECT_EQ(std::string_view(got, n > 0 ? static_cast<std::size_t>(n) : 0), "package main\n");
}

TEST_F(OutputFile, ReportsTheFailedOpenWithThePath) {
  struct Row {
    std::string path;
    std::string want;
  };
  const Row rows[] = {
      {dir_ + "/missing/out.go", "open " + dir_ + "/missing/out.go: no such file or directory"},
      {dir_, "open " + dir_ + ": is a directory"},
      {"", "open : no such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const base::Result<platform::FileHandle> file = platform::createOutputFile(row.path);
    EXPECT_EQ(file.Err.Text, row.want);
    EXPECT_EQ(file.Value, platform::kNoFile);
  }
}

}  // namespace
}  // namespace schemastruct
