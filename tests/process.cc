// Child processes for the binary-level tests: fork, exec, and both output pipes drained together.
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace schemastruct_test {
namespace {

// Appends everything readable on `fd`; returns false at end of file or on an error.
bool drain(int fd, std::string& into) {
  // One successful read ends the call, even if more is waiting: the pipe is blocking, so another
  // read could stall while the other pipe fills. The poll loop in runProgram reports the
  // descriptor again.
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
      into.append(chunk, static_cast<std::size_t>(got));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

void printQuoted(const std::string& text, std::ostream* out) {
  *out << '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      *out << "\\n";
    } else if (c == '\t') {
      *out << "\\t";
    } else if (c == '"' || c == '\\') {
      *out << '\\' << c;
    } else if (byte < 0x20 || byte == 0x7F) {
      // A control byte becomes two hex digits, high half first: 0x1b prints as \x1b. Bytes from
      // 0x80 up pass unchanged, so UTF-8 stays legible.
      const char* const kHex = "0123456789abcdef";
      *out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
    } else {
      *out << c;
    }
  }
  *out << '"';
}

}  // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& argv,
                     const RunOptions& options) {
  RunResult result;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  int outPipe[2];
  int errPipe[2];
  // Close-on-exec keeps these descriptors out of children started by other threads, which would
  // otherwise hold a write end open and delay end of file. The copies dup2 makes on 1 and 2 lack
  // the flag and survive exec.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    result.Stderr = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    result.Stderr = std::string("fork: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    umask(022);
    const int in = open("/dev/null", O_RDONLY);
    // Opened before the chdir below, so a relative StdoutPath is resolved against the parent's
    // directory.
    const int out = options.StdoutPath.empty()
                        ? outPipe[1]
                        : open(options.StdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(errPipe[1], 2) < 0) {
      _exit(126);
    }
    if (!options.Directory.empty() && chdir(options.Directory.c_str()) != 0) _exit(126);
    execv(program.c_str(), args.data());
    // Reached only when execv fails. The parent sees an ordinary exit status: 127 here, 126 for a
    // failed setup step.
    _exit(127);
  }
  // While the parent holds a write end, its own reads never reach end of file.
  close(outPipe[1]);
  close(errPipe[1]);

  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.Stdout, &result.Stderr};
  int openCount = 2;
  while (openCount > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      // Any event leads to a read, a hang-up included, so bytes left by an ended child are still
      // collected before read returns 0.
      if (fds[k].fd >= 0 && fds[k].revents != 0 && !drain(fds[k].fd, *sinks[k])) {
        close(fds[k].fd);
        // poll skips entries with a negative descriptor.
        fds[k].fd = -1;
        --openCount;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }

  int status = 0;
  // Reaped only after draining, since a child blocked on a full pipe would never exit.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

void PrintTo(const RunResult& result, std::ostream* out) {
  *out << "{status " << result.Status << ", stdout ";
  printQuoted(result.Stdout, out);
  *out << ", stderr ";
  printQuoted(result.Stderr, out);
  *out << "}";
}

}  // namespace schemastruct_test
