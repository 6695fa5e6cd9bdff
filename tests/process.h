// Runs a program as a child process and captures what it writes and how it ends.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace schemastruct_test {

// How the child is started. Its standard input is always /dev/null and its umask 022, so the mode
// of a file it creates is known.
struct RunOptions {
  std::string Directory;   // working directory of the child; empty keeps the parent's
  std::string StdoutPath;  // when set, standard output is this file (e.g. /dev/full), not a pipe
};

// What the child left behind. Status is the exit status, 128 + the signal number when a signal
// ended it, or -1 when it could not be started (Stderr then says why).
struct RunResult {
  std::string Stdout;
  std::string Stderr;
  int Status = -1;

  bool operator==(const RunResult&) const = default;
};

// Executes `program` with the argument vector `argv`, whose first element is passed verbatim as
// the child's invocation name.
RunResult runProgram(const std::string& program, const std::vector<std::string>& argv,
                     const RunOptions& options = {});

// Shows a result in a failed expectation with its texts quoted.
void PrintTo(const RunResult& result, std::ostream* out);

}  // namespace schemastruct_test
