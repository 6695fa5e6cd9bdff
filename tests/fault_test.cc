// Runs the built schemastruct binary against refused permissions, an input too long, piped input
// and standard output that is closed or stops being read, and checks what it prints, how it ends
// and the files it leaves.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include "tests/support/read_refused-win32.h"
#endif
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sparse_file.h"

namespace schemastruct_test {
namespace {

const std::string kBinary = SCHEMASTRUCT_BINARY;
const std::string kSourceDir = SCHEMASTRUCT_SOURCE_DIR;

std::string exampleSchema() { return readFile(kSourceDir + "/examples/person.schema.json"); }
std::string exampleGo() { return readFile(kSourceDir + "/tests/cases/person.go"); }

// The example with a 2 MiB description in front, so the input is many pipe buffers long and cut
// anywhere it is no longer valid JSON.
std::string longExampleSchema() {
  std::string schema = exampleSchema();
  const std::string description = "\"description\": \"" + std::string(2 << 20, 'd') + "\",";
  schema.insert(schema.find('{') + 1, description);
  return schema;
}

// A schema whose Go text (about 250 KB) is larger than any default pipe buffer.
std::string wideSchema() {
  std::string schema = R"({"$schema":"x","properties":{)";
  for (int k = 0; k < 5000; ++k) {
    if (k > 0) schema += ',';
    schema += "\"field_" + std::to_string(k) + "\":{\"type\":\"string\"}";
  }
  schema += "}}";
  return schema;
}

StreamOptions closedStdout() {
  StreamOptions options;
  options.CloseStdout = true;
  return options;
}

// Standard output is a pipe whose reading end is closed after the first byte.
StreamOptions stdoutCutAfterOneByte(bool ignoreSigpipe) {
  StreamOptions options;
  options.StdoutLimit = 1;
  options.IgnoreSigpipe = ignoreSigpipe;
  return options;
}

// Root may open any file, so a run that needs a permission refused drops to uid 65534; anyone
// else runs the tool as themselves and is refused by the mode bits alone.
RunResult runUnprivileged(const ScratchDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"schemastruct"};
  for (const std::string& arg : args) argv.push_back(expandDir(arg, dir.path()));
  RunOptions options;
  options.Directory = dir.path();
  options.DropRoot = true;
  return runProgram(kBinary, argv, options);
}

TEST(FaultInput, AnInputTheUserMayNotReadIsAReadFailure) {
#ifndef _WIN32
  if (const std::string why = whyNoUnprivilegedRun(kBinary); !why.empty()) GTEST_SKIP() << why;
#endif
  struct Row {
    std::string_view name;
    unsigned mode;
    std::vector<std::string> args;
    std::string_view want;
  };
  static const Row kRows[] = {
      {"no permission at all",
       0000,
       {"-i", "in.json"},
       "Failed to read the input file with error  open in.json: permission denied\n"},
      {"write permission only, with -o",
       0200,
       {"-i", "$D/in.json", "-o", "out.go"},
       "Failed to read the input file with error  open $D/in.json: permission denied\n"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), exampleSchema(), row.mode));
#ifdef _WIN32
    // The mode there is only the read-only attribute, which refuses no reader.
    const ReadRefused refused(dir.file("in.json"), (row.mode & 0200) != 0);
    if (!refused.whyNot().empty()) GTEST_SKIP() << refused.whyNot();
#endif
    EXPECT_EQ(runUnprivileged(dir, row.args), (RunResult{"", expandDir(row.want, dir.path()), 1}));
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"in.json"});
  }
}

// Found from the size alone, before the file is mapped or read: the run takes no time.
TEST(FaultInput, AnInputOf4GiBIsAReadFailure) {
  ScratchDir dir;
  if (const std::string why = makeSparseFile(dir.file("in.json"), std::uint64_t{1} << 32);
      !why.empty()) {
    GTEST_SKIP() << why;
  }
  RunOptions options;
  options.Directory = dir.path();
  EXPECT_EQ(
      runProgram(kBinary, {"schemastruct", "-i", "in.json", "-o", "out.go"}, options),
      (RunResult{"", "Failed to read the input file with error  read in.json: file too large\n",
                 1}));
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"in.json"});
}

TEST(FaultInput, APipeIsReadToItsEnd) {
#ifdef _WIN32
  GTEST_SKIP() << "cannot exist on Windows: no path names standard input (platform_tests reads "
                  "a named pipe to its end)";
#endif
  struct Row {
    std::string_view name;
    std::string_view path;
    std::string input;
  };
  const Row kRows[] = {
      {"the example through /dev/stdin", "/dev/stdin", exampleSchema()},
      {"over 2 MiB through /dev/fd/0", "/dev/fd/0", longExampleSchema()},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    StreamOptions options;
    options.Directory = dir.path();
    options.Input = row.input;
    EXPECT_EQ(runWithStreams(kBinary, {"schemastruct", "-i", std::string(row.path)}, options),
              (StreamResult{{exampleGo(), "", 0}, 0}));
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
  }
}

TEST(FaultOutput, StandardOutputClosedOrNoLongerRead) {
  struct Row {
    std::string_view name;
    std::string input;
    std::vector<std::string> args;
    StreamOptions options;
    StreamResult want;
    std::optional<std::string> wantOut;  // out.go, absent when it must not exist
  };
  const std::string wide = wideSchema();
  const std::string brokenPipe = "Error writing output:  write /dev/stdout: broken pipe\n";
#ifdef _WIN32
  // Windows has no SIGPIPE: a write to a closed pipe fails, and the failure is reported.
  const StreamResult cutAtDefault = {{"p", brokenPipe, 1}, 0};
#else
  const StreamResult cutAtDefault = {{"p", "", 128 + SIGPIPE}, SIGPIPE};
#endif
  const Row kRows[] = {
      {"closed",
       exampleSchema(),
       {},
       closedStdout(),
       {{"", "Error writing output:  write /dev/stdout: bad file descriptor\n", 1}, 0},
       std::nullopt},
      {"closed, output to a file",
       exampleSchema(),
       {"-o", "out.go"},
       closedStdout(),
       {{"", "", 0}, 0},
       exampleGo()},
      {"a pipe closed after one byte",
       wide,
       {},
       stdoutCutAfterOneByte(false),
       cutAtDefault,
       std::nullopt},
      {"a pipe closed after one byte, SIGPIPE ignored",
       wide,
       {},
       stdoutCutAfterOneByte(true),
       {{"p", brokenPipe, 1}, 0},
       std::nullopt},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), row.input));
    std::vector<std::string> argv{"schemastruct", "-i", "in.json"};
    argv.insert(argv.end(), row.args.begin(), row.args.end());
    StreamOptions options = row.options;
    options.Directory = dir.path();
    EXPECT_EQ(runWithStreams(kBinary, argv, options), row.want);
    EXPECT_EQ(readFile(dir.file("in.json")), row.input);
    if (row.wantOut) {
      EXPECT_EQ(readFileState(dir.file("out.go")), (FileState{true, *row.wantOut, 0644}));
      EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"in.json", "out.go"}));
    } else {
      EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"in.json"});
    }
  }
}

TEST(FaultOutput, AReadOnlyDirectoryKeepsItsFiles) {
  if (const std::string why = whyNoUnprivilegedRun(kBinary); !why.empty()) GTEST_SKIP() << why;
  struct Row {
    std::string_view name;
    std::optional<FileState> before;  // ro/out.go before the run, absent when there is none
    RunResult want;
    std::optional<FileState> after;
    std::string_view notOnWindows;  // why the case cannot exist there; empty when it can
  };
  const std::string refused = "Error opening output file:  open $D/ro/out.go: permission denied\n";
  const FileState readOnly{true, "keep me\n", 0444};
  const FileState writable{true, "keep me\n", 0666};
  const Row kRows[] = {
      {"an existing file the user may not write", readOnly, {"", refused, 1}, readOnly, ""},
      {"no file yet",
       std::nullopt,
       {"", refused, 1},
       std::nullopt,
       "the read-only attribute of a directory keeps no new file out"},
      // Opened in place, so only the file's own permission counts, and it keeps its mode.
      {"an existing file anyone may write",
       writable,
       {"", "", 0},
       FileState{true, exampleGo(), 0666},
       ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
#ifdef _WIN32
    if (!row.notOnWindows.empty()) {
      std::cout << "skipped \"" << row.name << "\", cannot exist on Windows: " << row.notOnWindows
                << "\n";
      continue;
    }
#endif
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), exampleSchema()));
    const std::string ro = dir.file("ro");
    ASSERT_TRUE(makeDirectory(ro, 0755));
    const std::string out = ro + "/out.go";
    if (row.before) {
      ASSERT_TRUE(writeFile(out, row.before->Bytes, row.before->Mode));
    }
    ASSERT_TRUE(setMode(ro, 0555));
    RunResult want = row.want;
    want.Stderr = expandDir(want.Stderr, dir.path());
    EXPECT_EQ(runUnprivileged(dir, {"-i", "in.json", "-o", "$D/ro/out.go"}), want);
    EXPECT_EQ(readFileState(out), row.after.value_or(FileState{}));
    EXPECT_EQ(listDir(ro),
              row.after ? std::vector<std::string>{"out.go"} : std::vector<std::string>{});
    // Lets the scratch directory be removed when the tests do not run as root.
    ASSERT_TRUE(setMode(ro, 0755));
  }
}

}  // namespace
}  // namespace schemastruct_test
