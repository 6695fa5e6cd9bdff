// The command-line options and their scanner.
#pragma once

#include <span>
#include <string>

#include "base/error.h"

namespace schemastruct {

struct Options {
  std::string i;           // input file
  std::string o;           // output file; empty means standard output
  std::string p = "main";  // package name
};

// Scans argv (argv[0] is the invocation name). On an option error or a help request the error's
// text is everything to write to standard error (message line, if any, then the usage listing),
// and the process is to end with status 2.
base::Result<Options> scanOptions(std::span<const char* const> argv);

}  // namespace schemastruct
