// Tests of the output stream: every byte arrives through a slow pipe, and failures are reported.
#include "output_stream.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#ifndef __wasi__
#include <thread>
#endif

#include "tests/support/scratch_dir.h"

namespace schemastruct {
namespace {

// The few system calls the tests make themselves, on POSIX or on Windows.
#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
// Linux's /dev/full as wine shows it; Windows has no such device of its own.
constexpr const char* kFullDevice = "Z:\\dev\\full";
constexpr const char* kFullDeviceError = "no space left on device";

// A pipe that holds about 4 KiB; false on a failure.
bool makeSmallPipe(platform::FileHandle& readEnd, platform::FileHandle& writeEnd) {
  HANDLE r = nullptr;
  HANDLE w = nullptr;
  if (!CreatePipe(&r, &w, nullptr, 4096)) return false;
  readEnd = reinterpret_cast<platform::FileHandle>(r);
  writeEnd = reinterpret_cast<platform::FileHandle>(w);
  return true;
}

long readSome(platform::FileHandle file, char* into, std::size_t size) {
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(file), into, static_cast<DWORD>(size), &got, nullptr)) {
    return -1;
  }
  return static_cast<long>(got);
}

void closeEnd(platform::FileHandle file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

// The device at `path` opened for reading only or for writing only; kNoFile on a failure.
platform::FileHandle openDevice(const char* path, bool forWriting) {
  const HANDLE file =
      CreateFileA(path, forWriting ? GENERIC_WRITE : GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  return file == INVALID_HANDLE_VALUE ? platform::kNoFile
                                      : reinterpret_cast<platform::FileHandle>(file);
}
#else
constexpr const char* kNullDevice = "/dev/null";
constexpr const char* kFullDevice = "/dev/full";
#ifdef __wasi__
// wazero, which runs the WASI build's tests, has error numbers for a few errors only and reports
// the others, ENOSPC among them, as EIO.
constexpr const char* kFullDeviceError = "input/output error";
#else
constexpr const char* kFullDeviceError = "no space left on device";
#endif

#ifndef __wasi__
bool makeSmallPipe(platform::FileHandle& readEnd, platform::FileHandle& writeEnd) {
  int ends[2];
  if (::pipe(ends) != 0) return false;
#ifdef F_SETPIPE_SZ
  ::fcntl(ends[1], F_SETPIPE_SZ, 4096);  // a hint; the tests hold at any capacity
#endif
  readEnd = ends[0];
  writeEnd = ends[1];
  return true;
}

long readSome(platform::FileHandle file, char* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(file), into, size);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

void closeEnd(platform::FileHandle file) { ::close(static_cast<int>(file)); }
#endif

platform::FileHandle openDevice(const char* path, bool forWriting) {
  const int fd = ::open(path, (forWriting ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
  return fd < 0 ? platform::kNoFile : fd;
}
#endif

#ifndef __wasi__
// Reads `file` to its end in small bites, yielding between them, so the writer keeps finding the
// pipe full.
std::string drainSlowly(platform::FileHandle file) {
  std::string got;
  char bite[997];
  for (;;) {
    const long n = readSome(file, bite, sizeof bite);
    if (n <= 0) break;
    got.append(bite, static_cast<std::size_t>(n));
    std::this_thread::yield();
  }
  return got;
}

#endif

std::string pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 23);
  return text;
}

TEST(OutputStream, DeliversEveryByteThroughASmallSlowPipe) {
#ifdef __wasi__
  GTEST_SKIP() << "cannot exist under WASI: it makes no pipes and has no thread to drain one";
#else
  struct Row {
    std::string_view name;
    bool nonBlocking;     // short writes and EAGAIN, waited out with poll
    bool collectedFirst;  // rendered in memory, then written in one go
  };
  const Row rows[] = {
      {"blocking", false, false},
      {"blocking, collected first", false, true},
      {"non-blocking", true, false},
      {"non-blocking, collected first", true, true},
  };
  const std::string text = pattern(3 * OutputStream::kFlushSize + 12345);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::FileHandle ends[2];
    ASSERT_TRUE(makeSmallPipe(ends[0], ends[1]));
    if (row.nonBlocking) {
#ifdef _WIN32
      closeEnd(ends[0]);
      closeEnd(ends[1]);
      std::cout << "skipped \"" << row.name << "\" on Windows: its pipes have no non-blocking "
                << "mode but LAN Manager's PIPE_NOWAIT, kept for compatibility only\n";
      continue;
#else
      ASSERT_EQ(::fcntl(static_cast<int>(ends[1]), F_SETFL, O_NONBLOCK), 0);
#endif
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
    closeEnd(ends[0]);
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(got == text);
  }
#endif
}

TEST(OutputStream, ReportsTheFirstFailedWrite) {
  struct Row {
    std::string_view name;
    std::string path;
    bool forWriting;
    std::string want;
  };
  const Row rows[] = {
      {"full device", kFullDevice, true,
       std::string("write ") + kFullDevice + ": " + kFullDeviceError},
      {"descriptor not open for writing", kNullDevice, false,
       std::string("write ") + kNullDevice + ": bad file descriptor"},
  };
  std::string missing;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const platform::FileHandle file = openDevice(row.path.c_str(), row.forWriting);
    if (file == platform::kNoFile) {
      missing += " " + row.path;
      continue;
    }
    OutputStream w(file, row.path);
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
    dir_ = schemastruct_test::makeTestDir("output_test");
    ASSERT_NE(dir_, "");
  }
  void TearDown() override { schemastruct_test::removeTree(dir_); }
  std::string dir_;
};

TEST_F(OutputFile, TruncatesAnExistingFileAndWritesTheText) {
  const std::string path = dir_ + "/out.go";
  ASSERT_TRUE(std::ofstream(path, std::ios::binary) << "old text that is longer\n");
  const base::Result<platform::FileHandle> file = platform::createOutputFile(path);
  ASSERT_EQ(file.Err.Text, "");
  OutputStream w(file.Value, path);
  w.append("package main\n");
  EXPECT_EQ(w.finish(true).Text, "");

  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "package main\n");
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
