// A tiny timed runner: runs one command several times and prints its median wall time and peak RSS.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

double now() {
  timespec t = {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the command once with standard output on /dev/null; returns false when it did not exit 0.
bool runOnce(char* const* command, double& seconds, long& maxRSSKiB) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const double start = now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, command[0], &actions, nullptr, command, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "run_timed: cannot start %s\n", command[0]);
    return false;
  }
  int status = 0;
  rusage usage = {};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  seconds = now() - start;
  maxRSSKiB = usage.ru_maxrss;
  if (WIFSIGNALED(status)) {
    std::fprintf(stderr, "run_timed: %s killed by signal %d\n", command[0], WTERMSIG(status));
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// Usage: run_timed RUNS COMMAND [ARGS...]; prints "MEDIAN_SECONDS MIN_SECONDS MAX_RSS_KIB".
int main(int argc, char** argv) {
  const std::span<char*> args(argv, static_cast<std::size_t>(argc));
  if (args.size() < 3) {
    std::fputs("usage: run_timed RUNS COMMAND [ARGS...]\n", stderr);
    return 2;
  }
  const int runs = std::atoi(args[1]);
  if (runs < 1) return 2;
  std::vector<double> times;
  long maxRSS = 0;
  for (int i = 0; i < runs; ++i) {
    double seconds = 0;
    long rss = 0;
    if (!runOnce(&args[2], seconds, rss)) return 1;
    times.push_back(seconds);
    maxRSS = std::max(maxRSS, rss);
  }
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  std::printf("%.6f %.6f %ld\n", median, times[0], maxRSS);
  return 0;
}
