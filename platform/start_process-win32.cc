// Starting the process on Windows: no error dialog boxes, and the arguments split from the UTF-16
// command line, in WTF-8.
#include <cwchar>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "platform/wtf8.h"

namespace platform {

std::span<const char* const> startProcess(int, char**) {
  // No dialog box for a drive without a disc or a file that cannot be opened: the call fails.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The C runtime's argv is in the ANSI code page, which cannot hold every name; the command line
  // itself is UTF-16.
  const wchar_t* line = GetCommandLineW();
  const std::u16string units(line, line + wcslen(line));
  static std::vector<std::string> args;
  static std::vector<const char*> argv;
  for (const std::u16string& arg : splitCommandLine(units)) args.push_back(wtf8FromUtf16(arg));
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return {argv.data(), argv.size()};
}

}  // namespace platform
