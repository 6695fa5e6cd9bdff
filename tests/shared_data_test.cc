// Runs the binary over the shared corpus of real-world schemas, when it is present beside the
// repository, and checks that every run ends in an orderly way.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/process.h"

namespace schemastruct_test {
namespace {

const std::string kBinary = SCHEMASTRUCT_BINARY;
const std::string kSourceDir = SCHEMASTRUCT_SOURCE_DIR;

// What is wrong with one run, or the empty text when nothing is. The corpus holds strict JSON
// only, so a syntax error is a fault of the reader.
std::string checkRun(const RunResult& run) {
  if (run.Status == 0) {
    if (!run.Stderr.empty()) return "status 0 with stderr: " + run.Stderr;
    if (!run.Stdout.starts_with("package main\n") || !run.Stdout.ends_with("\n")) {
      return "output does not start with the package clause or end with a line feed";
    }
    return "";
  }
  if (run.Status != 1) return "status " + std::to_string(run.Status) + ", stderr: " + run.Stderr;
  if (!run.Stdout.empty()) return "status 1 with output on stdout";
  if (run.Stderr.find('\n') != run.Stderr.size() - 1) return "not one stderr line: " + run.Stderr;
  const bool known = run.Stderr.starts_with("Failed to parse the input JSON schema with error  ") ||
                     run.Stderr.starts_with("Failed to generate the Go source with error  ");
  if (!known) return "unexpected failure line: " + run.Stderr;
  if (run.Stderr.find("syntax error") != std::string::npos)
    return "strict JSON refused: " + run.Stderr;
  return "";
}

TEST(SharedCorpus, EveryDocumentEndsInAnOrderlyWay) {
  const std::filesystem::path corpus =
      std::filesystem::path(kSourceDir).parent_path() / "shared" / "corpus";
  if (!std::filesystem::is_directory(corpus)) {
    GTEST_SKIP() << "no shared corpus at " << corpus.string();
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no .json file below " << corpus.string();

  // Runs are independent, so a few workers share the list; each child gets its own pipes.
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> succeeded{0};
  std::mutex problemsLock;
  std::vector<std::string> problems;
  auto work = [&] {
    for (std::size_t k = next++; k < files.size(); k = next++) {
      const RunResult run = runProgram(kBinary, {"schemastruct", "-i", files[k]});
      const std::string problem = checkRun(run);
      if (run.Status == 0) ++succeeded;
      if (!problem.empty()) {
        const std::lock_guard<std::mutex> hold(problemsLock);
        problems.push_back(files[k] + ": " + problem);
      }
    }
  };
  const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < workers; ++k) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();

  std::sort(problems.begin(), problems.end());
  std::cout << files.size() << " documents, " << succeeded << " written as Go, "
            << files.size() - succeeded << " refused\n";
  EXPECT_EQ(problems.size(), 0u);
  for (std::size_t k = 0; k < problems.size() && k < 20; ++k) ADD_FAILURE() << problems[k];
}

}  // namespace
}  // namespace schemastruct_test
