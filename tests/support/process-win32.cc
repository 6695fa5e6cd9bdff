// Child processes for the binary-level tests on Windows: CreateProcessW with the arguments quoted
// into one UTF-16 command line, and the output pipes drained by a thread each.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/wtf8.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"

namespace schemastruct_test {
namespace {

// Handles are made inheritable only while this is held, and the child's ends are closed before it
// is released, so a child started by another thread never holds an end of someone else's pipe.
std::mutex gStartLock;

std::wstring widen(const std::string& text) {
  const std::u16string units = platform::utf16FromWtf8(text);
  return std::wstring(units.begin(), units.end());
}

std::string lastErrorText(const char* call) {
  return std::string(call) + " failed with error " + std::to_string(GetLastError());
}

// Appends `arg` so that the C runtime's rules give it back whole (the inverse of
// platform::splitCommandLine).
void appendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t slashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    line.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    line += c;
  }
  line.append(2 * slashes, L'\\');
  line += L'"';
}

// The program name ends at the first blank outside quotes and keeps its backslashes, so it is
// only put in quotes when it holds a blank.
std::wstring commandLine(const std::vector<std::string>& argv) {
  std::wstring line;
  if (!argv.empty()) {
    const std::wstring name = widen(argv[0]);
    const bool blank = name.empty() || name.find_first_of(L" \t") != std::wstring::npos;
    line = blank ? L"\"" + name + L"\"" : name;
  }
  for (std::size_t k = 1; k < argv.size(); ++k) {
    line += L' ';
    appendQuoted(line, widen(argv[k]));
  }
  return line;
}

void closeIfOpen(HANDLE& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

// Reads `from` until its writers are gone, or until `limit` bytes are in; then closes it.
void drainInto(HANDLE from, std::string* into, std::size_t limit) {
  char chunk[65536];
  while (into->size() < limit) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(sizeof chunk, limit - into->size()));
    if (!ReadFile(from, chunk, want, &got, nullptr) || got == 0) break;
    into->append(chunk, got);
  }
  CloseHandle(from);
}

void feedFrom(HANDLE to, const std::string* input) {
  std::size_t at = 0;
  while (at < input->size()) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(input->size() - at, 1 << 20));
    if (!WriteFile(to, input->data() + at, want, &put, nullptr)) break;
    at += put;
  }
  CloseHandle(to);
}

// A pipe whose end `childEnd` is inheritable and whose other end is not.
bool makePipe(HANDLE& parentEnd, HANDLE& childEnd, bool childReads) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
  parentEnd = childReads ? writeEnd : readEnd;
  childEnd = childReads ? readEnd : writeEnd;
  SetHandleInformation(parentEnd, HANDLE_FLAG_INHERIT, 0);
  return true;
}

HANDLE openInheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// How one child is wired: its standard handles (null where it gets none) and its directory.
struct Wiring {
  HANDLE Input = nullptr;
  HANDLE Output = nullptr;
  HANDLE Error = nullptr;
  std::string Directory;
};

// Starts the child; returns its process handle, or null with `why` set.
HANDLE start(const std::string& program, const std::vector<std::string>& argv, const Wiring& wiring,
             std::string& why) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = wiring.Input;
  startup.hStdOutput = wiring.Output;
  startup.hStdError = wiring.Error;
  std::wstring line = commandLine(argv);
  const std::wstring directory = widen(wiring.Directory);
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(widen(program).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      directory.empty() ? nullptr : directory.c_str(), &startup, &started)) {
    why = lastErrorText("CreateProcessW");
    return nullptr;
  }
  CloseHandle(started.hThread);
  return started.hProcess;
}

int waitForExit(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  const bool known = GetExitCodeProcess(process, &code) != 0;
  CloseHandle(process);
  return known ? static_cast<int>(code) : -1;
}

}  // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& argv,
                     const RunOptions& options) {
  StreamOptions streams;
  streams.Directory = options.Directory;
  if (options.StdoutPath.empty()) return runWithStreams(program, argv, streams).Run;

  RunResult result;
  HANDLE errRead = nullptr;
  HANDLE process = nullptr;
  {
    const std::lock_guard<std::mutex> hold(gStartLock);
    Wiring wiring;
    wiring.Directory = options.Directory;
    wiring.Input = openInheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    wiring.Output = openInheritable(options.StdoutPath, GENERIC_WRITE, OPEN_ALWAYS);
    if (wiring.Output == INVALID_HANDLE_VALUE || !makePipe(errRead, wiring.Error, false)) {
      result.Stderr = lastErrorText("opening the standard handles");
    } else {
      process = start(program, argv, wiring, result.Stderr);
    }
    closeIfOpen(wiring.Input);
    closeIfOpen(wiring.Output);
    closeIfOpen(wiring.Error);
  }
  if (process == nullptr) {
    closeIfOpen(errRead);
    return result;
  }
  std::string err;
  drainInto(errRead, &err, std::string::npos);
  result.Status = waitForExit(process);
  result.Stderr = err;
  return result;
}

StreamResult runWithStreams(const std::string& program, const std::vector<std::string>& argv,
                            const StreamOptions& options) {
  StreamResult result;
  HANDLE inWrite = nullptr;
  HANDLE outRead = nullptr;
  HANDLE errRead = nullptr;
  HANDLE process = nullptr;
  {
    const std::lock_guard<std::mutex> hold(gStartLock);
    Wiring wiring;
    wiring.Directory = options.Directory;
    bool wired = options.Input.empty()
                     ? (wiring.Input = openInheritable("NUL", GENERIC_READ, OPEN_EXISTING)) !=
                           INVALID_HANDLE_VALUE
                     : makePipe(inWrite, wiring.Input, true);
    // A child started without a standard output handle gets the null handle.
    if (wired && !options.CloseStdout) wired = makePipe(outRead, wiring.Output, false);
    if (wired) wired = makePipe(errRead, wiring.Error, false);
    if (wired) {
      process = start(program, argv, wiring, result.Run.Stderr);
    } else {
      result.Run.Stderr = lastErrorText("CreatePipe");
    }
    closeIfOpen(wiring.Input);
    closeIfOpen(wiring.Output);
    closeIfOpen(wiring.Error);
  }
  if (process == nullptr) {
    closeIfOpen(inWrite);
    closeIfOpen(outRead);
    closeIfOpen(errRead);
    return result;
  }
  std::string out;
  std::string err;
  std::vector<std::thread> pumps;
  if (inWrite != nullptr) pumps.emplace_back(feedFrom, inWrite, &options.Input);
  if (outRead != nullptr) {
    if (options.StdoutLimit == 0) {
      CloseHandle(outRead);
    } else {
      pumps.emplace_back(drainInto, outRead, &out, options.StdoutLimit);
    }
  }
  pumps.emplace_back(drainInto, errRead, &err, std::string::npos);
  for (std::thread& pump : pumps) pump.join();
  result.Run.Status = waitForExit(process);
  result.Run.Stdout = out;
  result.Run.Stderr = err;
  return result;
}

// Windows has no root to drop: a refused permission is the read-only attribute, which refuses
// writing only, and which wine run as root ignores.
std::string whyNoUnprivilegedRun(const std::string&) {
  ScratchDir dir;
  const std::string probe = dir.file("probe");
  if (!writeFile(probe, "x", 0444)) return "cannot make a read-only file in " + dir.path();
  if (std::ofstream(probe, std::ios::app)) return "the read-only attribute refuses no writer here";
  return "";
}

}  // namespace schemastruct_test
