// Tests of reading the input file: regular files, special files, failures, a shrinking file, the
// size limit.

#ifdef _WIN32
#include <windows.h>
#elif defined(__wasi__)
#include <unistd.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#ifdef _WIN32
#include <thread>
#endif

#include "base/error_text.h"
#include "platform/platform.h"
#include "platform/read_to_end.h"
#include "tests/support/file_fixture.h"
#include "tests/support/sparse_file.h"
#ifdef _WIN32
#include "tests/support/read_refused-win32.h"
#endif

namespace platform {
namespace {

using schemastruct_test::makeSparseFile;
#ifdef _WIN32
using schemastruct_test::ReadRefused;
#endif

#ifdef _WIN32
// Windows reads regular files too: a mapped input could not be cut to length zero when -o names
// it, and nothing on a local disk can shrink while it is read.
constexpr bool kMapsRegularFiles = false;
constexpr const char* kNullDevice = "NUL";
#elif defined(__wasi__)
// WASI has no mapping: every file is read.
constexpr bool kMapsRegularFiles = false;
constexpr const char* kNullDevice = "/dev/null";
#else
constexpr bool kMapsRegularFiles = true;
constexpr const char* kNullDevice = "/dev/null";
#endif

class ReadFileTest : public schemastruct_test::FileFixture {
 protected:
  ReadFileTest() : FileFixture("read_file_test") {}
};

#if !defined(_WIN32) && !defined(__wasi__)
struct ChildOutcome {
  int Status = 0;  // as waitpid reports it
  std::string Stderr;
};

// Runs `body` in a forked child whose standard error is captured; the child ends with status 0
// when `body` returns.
ChildOutcome runInChild(const std::function<void()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    body();
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildOutcome outcome;
  char chunk[4096];
  ssize_t got;
  while ((got = ::read(fds[0], chunk, sizeof chunk)) > 0) {
    outcome.Stderr.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  ::waitpid(pid, &outcome.Status, 0);
  return outcome;
}
#endif

TEST_F(ReadFileTest, MapsARegularFileWhole) {
  std::string content = "\xEF\xBB\xBF{\"a\":\0}";
  content.append(10000, 'x');  // more than one page, no final line feed
  const std::string path = write("schema.json", content);
  const base::Result<InputFile> result = readFile(path);
  ASSERT_EQ(result.Err.Text, "");
  EXPECT_EQ(result.Value.Bytes, content);
  EXPECT_EQ(result.Value.Mapped, kMapsRegularFiles);
}

TEST_F(ReadFileTest, EmptyFileIsAnEmptyText) {
  const base::Result<InputFile> result = readFile(write("empty.json", ""));
  EXPECT_EQ(result.Err.Text, "");
  EXPECT_EQ(result.Value.Bytes, "");
  EXPECT_NE(result.Value.Bytes.data(), nullptr);
  EXPECT_FALSE(result.Value.Mapped);
}

TEST_F(ReadFileTest, Failures) {
  const std::string file = write("file", "{}");
  struct Row {
    const char* Name;
    std::string Path;
    std::string Want;
  };
  const Row rows[] = {
      {"missing", dir_ + "/missing.json",
       "open " + dir_ + "/missing.json: no such file or directory"},
      {"empty path", "", "open : no such file or directory"},
      {"directory", dir_, "read " + dir_ + ": is a directory"},
      {"below a file", file + "/x", "open " + file + "/x: not a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const base::Result<InputFile> result = readFile(row.Path);
    EXPECT_EQ(result.Err.Text, row.Want);
  }
}

// The file is refused from its size alone: neither mapped nor read, so the test takes no time.
TEST_F(ReadFileTest, AnInputOf4GiBIsRefusedBeforeItIsRead) {
  const std::string path = dir_ + "/huge.json";
  if (const std::string why = makeSparseFile(path, std::uint64_t{1} << 32); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const base::Result<InputFile> result = readFile(path);
  EXPECT_EQ(result.Err.Text, "read " + path + ": file too large");
  EXPECT_EQ(result.Value.Bytes.size(), 0u);
}

#ifdef __wasi__
// The size passes, but wasm32 has no room for a text of 4 GiB less one byte: the read fails at
// once for want of memory (it once wrapped the buffer's size round to 0 and read nothing).
TEST_F(ReadFileTest, AnInputOf4GiBLessOneByteIsNotRefusedForItsSize) {
  const std::string path = dir_ + "/huge.json";
  if (const std::string why = makeSparseFile(path, (std::uint64_t{1} << 32) - 1); !why.empty()) {
    GTEST_SKIP() << why;
  }
  EXPECT_EQ(readFile(path).Err.Text, "read " + path + ": cannot allocate memory");
}
#else
TEST_F(ReadFileTest, AnInputOf4GiBLessOneByteIsNotRefusedForItsSize) {
  GTEST_SKIP() << "here the file would be mapped or read whole, which takes seconds and 4 GiB; "
                  "InputSizeTest checks the size decision";
}
#endif

// A file one byte shorter would be mapped or read whole, which takes seconds and 4 GiB, so the
// boundary is checked on the size decision that every platform's readFile makes.
TEST(InputSizeTest, TheLongestInputIs4GiBLessOneByte) {
  struct Row {
    std::uint64_t Size;
    int Want;
  };
  const Row rows[] = {
      {0, 0},
      {(std::uint64_t{1} << 32) - 1, 0},
      {std::uint64_t{1} << 32, EFBIG},
      {UINT64_MAX, EFBIG},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(checkInputSize(row.Size), row.Want) << row.Size << " bytes";
  }
}

// A pipe of more than 4 GiB would take minutes, so the limit of reading to the end is made small.
TEST(ReadToEndTest, StopsAsSoonAsMoreThanTheLimitHasCome) {
  constexpr std::uint64_t kLimit = 100000;
  struct Row {
    const char* Name;
    std::uint64_t Length;  // of the input
    std::size_t SizeHint;
    int Want;
  };
  const Row rows[] = {
      {"exactly the limit", kLimit, 0, 0},
      {"exactly the limit, as its size said", kLimit, kLimit, 0},
      {"one byte more", kLimit + 1, 0, EFBIG},
      {"longer than its size said", kLimit * 3, kLimit, EFBIG},
      {"without end", UINT64_MAX, 0, EFBIG},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::uint64_t given = 0;
    const ReadSome readSome = [&](char* into, std::size_t room) -> long {
      const std::size_t count =
          static_cast<std::size_t>(std::min<std::uint64_t>({room, row.Length - given, 4096}));
      std::fill_n(into, count, 'x');
      given += count;
      return static_cast<long>(count);
    };
    std::string_view bytes;
    EXPECT_EQ(readToEnd(row.SizeHint, bytes, readSome, kLimit), row.Want);
    if (row.Want == 0) {
      EXPECT_EQ(bytes, std::string(kLimit, 'x'));
    } else {
      EXPECT_EQ(given, kLimit + 1) << "read on past the first byte over the limit";
    }
  }
}

#ifdef _WIN32
// Windows names a pipe \\.\pipe\NAME; its end is where the server closes its end.
TEST_F(ReadFileTest, ReadsAPipeToItsEnd) {
  std::string content;
  for (int k = 0; content.size() < 300000; ++k) content += std::to_string(k) + ",";
  const std::string name = "\\\\.\\pipe\\read_file_test-" + std::to_string(GetCurrentProcessId());
  const HANDLE server = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  bool complete = false;
  std::thread writer([&] {
    if (!ConnectNamedPipe(server, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
    DWORD wrote = 0;
    complete =
        WriteFile(server, content.data(), static_cast<DWORD>(content.size()), &wrote, nullptr) &&
        wrote == content.size();
    FlushFileBuffers(server);
    CloseHandle(server);
  });
  const base::Result<InputFile> result = readFile(name);
  writer.join();
  EXPECT_TRUE(complete);
  EXPECT_EQ(result.Err.Text, "");
  EXPECT_EQ(result.Value.Bytes, content);
  EXPECT_FALSE(result.Value.Mapped);
}
#elif defined(__wasi__)
TEST_F(ReadFileTest, ReadsAPipeToItsEnd) {
  GTEST_SKIP() << "cannot exist under WASI: it makes no pipes and starts no process to write one";
}
#else
TEST_F(ReadFileTest, ReadsAPipeToItsEnd) {
  std::string content;
  for (int k = 0; content.size() < 300000; ++k) content += std::to_string(k) + ",";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(fds[0]);
    const bool complete =
        ::write(fds[1], content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ::_exit(complete ? 0 : 1);
  }
  ::close(fds[1]);
  const base::Result<InputFile> result = readFile("/dev/fd/" + std::to_string(fds[0]));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result.Err.Text, "");
  EXPECT_EQ(result.Value.Bytes, content);
  EXPECT_FALSE(result.Value.Mapped);
}
#endif

TEST_F(ReadFileTest, ReadsFilesThatCannotBeMapped) {
  const base::Result<InputFile> device = readFile(kNullDevice);
  EXPECT_EQ(device.Err.Text, "");
  EXPECT_EQ(device.Value.Bytes, "");
  EXPECT_FALSE(device.Value.Mapped);

  // /proc files report size 0 but have content.
  std::ifstream version("/proc/version", std::ios::binary);
  if (!version) GTEST_SKIP() << "no /proc/version here";
  const std::string want{std::istreambuf_iterator<char>(version), {}};
  const base::Result<InputFile> proc = readFile("/proc/version");
  EXPECT_EQ(proc.Err.Text, "");
  EXPECT_EQ(proc.Value.Bytes, want);
  EXPECT_FALSE(want.empty());
}

#ifdef _WIN32
TEST_F(ReadFileTest, UnreadableFile) {
  const std::string path = write("secret.json", "{}");
  const ReadRefused refused(path, false);
  if (!refused.whyNot().empty()) GTEST_SKIP() << refused.whyNot();
  EXPECT_EQ(readFile(path).Err.Text, "open " + path + ": permission denied");
}

// A file that holds fewer bytes than its size said when reading began was cut while it was read.
// Nothing on a local disk behaves so on demand, but under wine Linux's /sys files do: their size
// is a page, their text a line.
TEST_F(ReadFileTest, AFileShorterThanItsSizeIsAReadFailure) {
  const std::string path = "Z:\\sys\\devices\\system\\cpu\\online";
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      data.nFileSizeLow <= 64) {
    GTEST_SKIP() << "no file here whose size says more than it holds (under wine, " << path
                 << " is one)";
  }
  EXPECT_EQ(readFile(path).Err.Text, "read " + path + ": " + std::string(base::kShrankDescription));
}

TEST_F(ReadFileTest, ShrinkingFileEndsWithTheFaultLine) {
  GTEST_SKIP() << "cannot exist on Windows: the input is read, not mapped, so no fault can come "
                  "from it";
}

TEST_F(ReadFileTest, OtherBusErrorsKeepTheDefaultAction) {
  GTEST_SKIP() << "cannot exist on Windows: it has no SIGBUS, and no fault handler is set";
}
#elif defined(__wasi__)
TEST_F(ReadFileTest, UnreadableFile) {
  GTEST_SKIP() << "cannot exist under WASI: it has no permission bits to set, nor a process to "
                  "drop root's privileges in";
}

TEST_F(ReadFileTest, ShrinkingFileEndsWithTheFaultLine) {
  GTEST_SKIP() << "cannot exist under WASI: the input is read, not mapped, so no fault can come "
                  "from it";
}

TEST_F(ReadFileTest, OtherBusErrorsKeepTheDefaultAction) {
  GTEST_SKIP() << "cannot exist under WASI: it has no signals, and no fault handler is set";
}
#else

TEST_F(ReadFileTest, UnreadableFile) {
  const std::string path = write("secret.json", "{}");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  // Root reads anything, so the read is made by a child that has become the user nobody.
  const ChildOutcome outcome = runInChild([&] {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      std::fputs("cannot become nobody", stderr);
      return;
    }
    std::fputs(readFile(path).Err.Text.c_str(), stderr);
  });
  if (outcome.Stderr == "cannot become nobody") GTEST_SKIP() << "cannot drop root privileges";
  EXPECT_EQ(outcome.Status, 0);
  EXPECT_EQ(outcome.Stderr, "open " + path + ": permission denied");
}

TEST_F(ReadFileTest, ShrinkingFileEndsWithTheFaultLine) {
  const std::string path = write("shrinks.json", std::string(3 * 4096 + 100, ' '));
  const ChildOutcome outcome = runInChild([&] {
    const base::Result<InputFile> result = readFile(path);
    if (!result.Value.Mapped) {
      std::fputs("not mapped", stderr);
      return;
    }
    reportInputFaultsAs("input shrank\n");
    if (::truncate(path.c_str(), 0) != 0) return;
    const volatile char* last = result.Value.Bytes.data() + result.Value.Bytes.size() - 1;
    std::fprintf(stderr, "read %d after the truncation", *last);
  });
  EXPECT_TRUE(WIFEXITED(outcome.Status) && WEXITSTATUS(outcome.Status) == 1)
      << "status " << outcome.Status;
  EXPECT_EQ(outcome.Stderr, "input shrank\n");
}

TEST_F(ReadFileTest, OtherBusErrorsKeepTheDefaultAction) {
  const std::string path = write("stays.json", "{}");
  const ChildOutcome outcome = runInChild([&] {
    const rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (readFile(path).Err) return;
    reportInputFaultsAs("input shrank\n");
    ::raise(SIGBUS);
  });
  EXPECT_TRUE(WIFSIGNALED(outcome.Status) && WTERMSIG(outcome.Status) == SIGBUS)
      << "status " << outcome.Status;
  // In a cross build qemu-user runs this test and itself reports the signal that ended the child.
  std::string written = outcome.Stderr;
  if (written.starts_with("qemu: uncaught target signal ")) {
    written.erase(0, written.find('\n') + 1);
  }
  EXPECT_EQ(written, "");
}
#endif

}  // namespace
}  // namespace platform
