// Runs a program as a child process and captures what it writes and how it ends.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace schemastruct_test {

// How the child is started. Its standard input is always /dev/null (NUL on Windows) and its umask
// 022, so the mode of a file it creates is known (Windows has no umask).
struct RunOptions {
  std::string Directory;   // working directory of the child; empty keeps the parent's
  std::string StdoutPath;  // when set, standard output is this file (e.g. /dev/full), not a pipe
  // Root may open any file, so a run that needs a permission refused sets this: when the parent
  // is root, the child becomes uid and gid 65534 without supplementary groups before the exec.
  // Anyone else runs as themselves. A child that cannot drop root writes kDropRootFailure and the
  // call that failed to standard error and exits with status 126.
  bool DropRoot = false;
};

inline constexpr std::string_view kDropRootFailure = "cannot drop root privileges: ";
// A child whose exec fails writes this and the path to standard error and exits with status 127.
inline constexpr std::string_view kExecFailure = "cannot execute ";

// Why `program` cannot be run with DropRoot here (the user cannot drop root, or uid 65534 cannot
// reach the program, or an emulator it runs under cannot open it), or the empty text when it can.
std::string whyNoUnprivilegedRun(const std::string& program);

// What the child left behind. Status is the exit status, 128 + the signal number when a signal
// ended it, or -1 when it could not be started (Stderr then says why).
struct RunResult {
  std::string Stdout;
  std::string Stderr;
  int Status = -1;

  bool operator==(const RunResult&) const = default;
};

// Executes `program` with the argument vector `argv`, whose first element is passed verbatim as
// the child's invocation name. In a cross build the program is built for another machine and runs
// under the emulator of emulatorCommand(), told to hand `argv` on unchanged.
RunResult runProgram(const std::string& program, const std::vector<std::string>& argv,
                     const RunOptions& options = {});

// Shows a result in a failed expectation with its texts quoted.
void PrintTo(const RunResult& result, std::ostream* out);

// How runWithStreams wires the child's standard streams. As with runProgram, the umask is 022 and
// standard error is captured.
struct StreamOptions {
  std::string Directory;     // working directory of the child; empty keeps the parent's
  std::string Input;         // fed to standard input through a pipe, which is closed after it
  bool CloseStdout = false;  // the child starts with descriptor 1 closed
  // The reading end of the standard output pipe is closed once this many bytes have been read.
  std::size_t StdoutLimit = std::numeric_limits<std::size_t>::max();
  // The child starts with SIGPIPE ignored; otherwise at its default action, whatever the parent's.
  // Windows has no signals: a write to a closed pipe fails there either way.
  bool IgnoreSigpipe = false;
  bool DropRoot = false;  // as in RunOptions
};

// Status as in RunResult, and the signal that ended the child, or 0 when it exited.
struct StreamResult {
  RunResult Run;
  int Signal = 0;

  bool operator==(const StreamResult&) const = default;
};

// Executes `program` like runProgram, with the standard streams wired by `options`.
StreamResult runWithStreams(const std::string& program, const std::vector<std::string>& argv,
                            const StreamOptions& options);

void PrintTo(const StreamResult& result, std::ostream* out);

// The emulator command the programs run under (e.g. qemu-aarch64 with its options) in a cross
// build, empty in a native one.
const std::vector<std::string>& emulatorCommand();

}  // namespace schemastruct_test
