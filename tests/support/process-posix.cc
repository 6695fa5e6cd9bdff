// Child processes for the binary-level tests: fork, exec, and both output pipes drained together.
#include "tests/support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace schemastruct_test {
namespace {

// Appends everything readable on `fd`; returns false at end of file or on an error.
bool drain(int fd, std::string& into) {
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

// Appends at most `limit` bytes readable on `fd`; returns false at end of file or on an error.
bool drainUpTo(int fd, std::string& into, std::size_t limit) {
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, std::min(sizeof chunk, limit));
    if (got > 0) {
      into.append(chunk, static_cast<std::size_t>(got));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

// Writes what `fd` takes of `input` from `*offset` on; returns false once all is written or the
// reader is gone.
bool feed(int fd, const std::string& input, std::size_t* offset) {
  for (;;) {
    const ssize_t put = write(fd, input.data() + *offset, input.size() - *offset);
    if (put >= 0) {
      *offset += static_cast<std::size_t>(put);
      return *offset < input.size();
    }
    if (errno == EINTR) continue;
    return errno == EAGAIN;
  }
}

void closeBoth(const int (&fds)[2]) {
  close(fds[0]);
  close(fds[1]);
}

// A pipe and its close-on-exec flags take three calls, so a fork in another thread between them
// would hand the ends to a child that keeps them open until it ends. Holding this lock from the
// first pipe until fork has returned rules that out.
std::mutex gPipeAndForkLock;

// A pipe whose ends are closed on exec, so a child keeps only the ends it is given.
bool makePipe(int (&fds)[2]) {
  if (pipe(fds) != 0) return false;
  if (fcntl(fds[0], F_SETFD, FD_CLOEXEC) != 0 || fcntl(fds[1], F_SETFD, FD_CLOEXEC) != 0) {
    const int saved = errno;
    closeBoth(fds);
    errno = saved;
    return false;
  }
  return true;
}

// What is executed: the program with its argument vector, or in a cross build the emulator with
// the program, given qemu-user's -0 so that the program sees argv[0] unchanged.
struct Command {
  std::string Path;
  std::vector<std::string> Argv;
};

Command commandFor(const std::string& program, const std::vector<std::string>& argv) {
  const std::vector<std::string>& emulator = emulatorCommand();
  if (emulator.empty()) return {program, argv};
  Command command{emulator.front(), emulator};
  command.Argv.insert(command.Argv.end(), {"-0", argv.empty() ? program : argv.front(), program});
  if (!argv.empty()) command.Argv.insert(command.Argv.end(), argv.begin() + 1, argv.end());
  return command;
}

// The argument vector as execv takes it; it points into `argv`.
std::vector<char*> execArgs(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

// Between fork and exec, so only async-signal-safe calls: gives up root as RunOptions::DropRoot
// says, or ends the child with status 126 and says which call failed.
void dropRootOrExit(bool drop) {
  if (!drop || geteuid() != 0) return;
  const char* failed = nullptr;
  if (setgroups(0, nullptr) != 0) {
    failed = "setgroups\n";
  } else if (setgid(65534) != 0) {
    failed = "setgid\n";
  } else if (setuid(65534) != 0) {
    failed = "setuid\n";
  }
  if (failed == nullptr) return;
  (void)!write(2, kDropRootFailure.data(), kDropRootFailure.size());
  (void)!write(2, failed, std::strlen(failed));
  _exit(126);
}

// After a failed exec, in the child: says so and ends it with status 127.
[[noreturn]] void execFailed(const std::string& path) {
  (void)!write(2, kExecFailure.data(), kExecFailure.size());
  (void)!write(2, path.data(), path.size());
  (void)!write(2, "\n", 1);
  _exit(127);
}

}  // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& argv,
                     const RunOptions& options) {
  RunResult result;
  const Command command = commandFor(program, argv);
  std::vector<char*> args = execArgs(command.Argv);

  std::unique_lock<std::mutex> forking(gPipeAndForkLock);
  int outPipe[2];
  int errPipe[2];
  if (!makePipe(outPipe)) {
    result.Stderr = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  if (!makePipe(errPipe)) {
    result.Stderr = std::string("pipe: ") + std::strerror(errno);
    closeBoth(outPipe);
    return result;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    result.Stderr = std::string("fork: ") + std::strerror(errno);
    closeBoth(outPipe);
    closeBoth(errPipe);
    return result;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    umask(022);
    const int in = open("/dev/null", O_RDONLY);
    const int out = options.StdoutPath.empty()
                        ? outPipe[1]
                        : open(options.StdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(errPipe[1], 2) < 0) {
      _exit(126);
    }
    if (!options.Directory.empty() && chdir(options.Directory.c_str()) != 0) _exit(126);
    dropRootOrExit(options.DropRoot);
    execv(command.Path.c_str(), args.data());
    execFailed(command.Path);
  }
  forking.unlock();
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
      if (fds[k].fd >= 0 && fds[k].revents != 0 && !drain(fds[k].fd, *sinks[k])) {
        close(fds[k].fd);
        fds[k].fd = -1;
        --openCount;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string whyNoUnprivilegedRun(const std::string& program) {
  if (geteuid() != 0) return "";
  RunOptions options;
  options.Directory = "/";
  options.DropRoot = true;
  const RunResult got = runProgram(program, {"schemastruct", "-h"}, options);
  if (got.Status == 2) return "";
  return "uid 65534 cannot run " + program + " (status " + std::to_string(got.Status) +
         "): " + got.Stderr;
}

StreamResult runWithStreams(const std::string& program, const std::vector<std::string>& argv,
                            const StreamOptions& options) {
  StreamResult result;
  const Command command = commandFor(program, argv);
  std::vector<char*> args = execArgs(command.Argv);

  std::unique_lock<std::mutex> forking(gPipeAndForkLock);
  int inPipe[2];
  int outPipe[2];
  int errPipe[2];
  if (!makePipe(inPipe)) {
    result.Run.Stderr = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  if (!makePipe(outPipe)) {
    result.Run.Stderr = std::string("pipe: ") + std::strerror(errno);
    closeBoth(inPipe);
    return result;
  }
  if (!makePipe(errPipe)) {
    result.Run.Stderr = std::string("pipe: ") + std::strerror(errno);
    closeBoth(inPipe);
    closeBoth(outPipe);
    return result;
  }

  // A child that stops reading its input must not kill the parent through SIGPIPE; the write
  // then fails with EPIPE instead.
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &saved);

  const pid_t pid = fork();
  if (pid < 0) {
    result.Run.Stderr = std::string("fork: ") + std::strerror(errno);
    closeBoth(inPipe);
    closeBoth(outPipe);
    closeBoth(errPipe);
    sigaction(SIGPIPE, &saved, nullptr);
    return result;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec. An ignored signal stays ignored across
    // exec, so the child's SIGPIPE action is set here either way, and the signal unblocked.
    struct sigaction action {};
    action.sa_handler = options.IgnoreSigpipe ? SIG_IGN : SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    if (sigaction(SIGPIPE, &action, nullptr) != 0 ||
        sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr) != 0) {
      _exit(126);
    }
    umask(022);
    if (dup2(inPipe[0], 0) < 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0) _exit(126);
    if (options.CloseStdout) close(1);
    if (!options.Directory.empty() && chdir(options.Directory.c_str()) != 0) _exit(126);
    dropRootOrExit(options.DropRoot);
    execv(command.Path.c_str(), args.data());
    execFailed(command.Path);
  }
  forking.unlock();
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);

  // The input is fed as the pipe takes it, so a child that writes before it has read everything
  // cannot block on the parent.
  std::size_t fed = 0;
  int inFd = inPipe[1];
  if (options.Input.empty() || fcntl(inFd, F_SETFL, O_NONBLOCK) != 0) {
    close(inFd);
    inFd = -1;
  }
  int outFd = outPipe[0];
  if (options.StdoutLimit == 0) {
    close(outFd);
    outFd = -1;
  }
  pollfd fds[3] = {{inFd, POLLOUT, 0}, {outFd, POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].fd >= 0 && fds[0].revents != 0 && !feed(fds[0].fd, options.Input, &fed)) {
      close(fds[0].fd);
      fds[0].fd = -1;
    }
    if (fds[1].fd >= 0 && fds[1].revents != 0) {
      const std::size_t room = options.StdoutLimit - result.Run.Stdout.size();
      if (!drainUpTo(fds[1].fd, result.Run.Stdout, room) ||
          result.Run.Stdout.size() >= options.StdoutLimit) {
        close(fds[1].fd);
        fds[1].fd = -1;
      }
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0 && !drain(fds[2].fd, result.Run.Stderr)) {
      close(fds[2].fd);
      fds[2].fd = -1;
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }

  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  sigaction(SIGPIPE, &saved, nullptr);
  if (waited != pid) return result;
  if (WIFEXITED(status)) {
    result.Run.Status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.Signal = WTERMSIG(status);
    result.Run.Status = 128 + result.Signal;
  }
  return result;
}

const std::vector<std::string>& emulatorCommand() {
#ifdef SCHEMASTRUCT_EMULATOR
  static const std::vector<std::string> command{SCHEMASTRUCT_EMULATOR};
#else
  static const std::vector<std::string> command;
#endif
  return command;
}

}  // namespace schemastruct_test
