// The core in memory beside simdjson, in one process, on the same bytes: simdjson's stage 1 and
// DOM parse against our index, Parse, struct building, guard and writer. Whole-process times are
// mostly the loading of the file, which hides how the core itself compares.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "cmd/schemastruct/output_stream.h"
#include "cmd/schemastruct/text_guard.h"
#include "cmd/schemastruct/writer.h"
#include "gostruct/generator.h"
#include "json/index_paths.h"
#include "json/structural_index.h"
#include "jsonschema/jsonschema.h"
#include "simdjson.h"

namespace schemastruct::bench {
namespace {

constexpr std::string_view kUsage =
    "usage: core_beside_simdjson --header\n"
    "       core_beside_simdjson [--runs N] LABEL FILE [MAX_DEPTH]\n"
    "Prints one row: the best of N runs (default 11) of each figure, with GB/s and our time as a\n"
    "ratio to simdjson's (index to stage 1, every later stage to the DOM parse). MAX_DEPTH is\n"
    "simdjson's depth limit (default 1024). SIMDJSON_FORCE_IMPLEMENTATION=haswell in the\n"
    "environment holds simdjson to its AVX2 kernel, the instruction set our index takes.\n";

constexpr int kDefaultRuns = 11;

using Clock = std::chrono::steady_clock;

// Marks a result as used, so that the work that made it is not optimized away.
template <class T>
void keep(const T& value) {
  asm volatile("" : : "r"(&value) : "memory");
}

// The best of `runs` timings of `step`, in seconds. `step` reads the clock's end itself, so that
// freeing what it made is not timed.
template <class Step>
double best(int runs, Step step) {
  double fastest = 0;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = step();
    const double seconds = std::chrono::duration<double>(end - start).count();
    if (run == 0 || seconds < fastest) fastest = seconds;
  }
  return fastest;
}

void printHeader() {
  std::printf("our index: the %s path; simdjson %d.%d.%d: the %s kernel\n",
              std::string(json::indexPathName(json::selectedIndexPath())).c_str(),
              int{simdjson::SIMDJSON_VERSION_MAJOR}, int{simdjson::SIMDJSON_VERSION_MINOR},
              int{simdjson::SIMDJSON_VERSION_REVISION},
              simdjson::get_active_implementation()->name().c_str());
  std::printf("%-24s %8s |", "", "");
  for (const char* name : {"simdjson stage 1", "simdjson DOM"}) std::printf(" %-16s |", name);
  for (const char* name :
       {"our index / stage 1", "our Parse / DOM", "structs / DOM", "guard / DOM", "writer / DOM"}) {
    std::printf(" %-24s |", name);
  }
  std::printf("\n");
  std::printf("%-24s %8s |", "input", "MB");
  for (int i = 0; i < 2; ++i) std::printf(" %8s %7s |", "ms", "GB/s");
  for (int i = 0; i < 5; ++i) std::printf(" %8s %7s %7s |", "ms", "GB/s", "x");
  std::printf("\n");
}

// A negative time is a figure that could not be had.
void printFigure(double seconds, double bytes) {
  if (seconds < 0) {
    std::printf(" %8s %7s", "n/a", "n/a");
  } else {
    // Small inputs take microseconds at many GB/s, which must not push the columns apart.
    const double rate = bytes / seconds / 1e9;
    std::printf(rate < 1000 ? " %8.3f %7.2f" : " %8.3f %7.0f", seconds * 1e3, rate);
  }
}

void printRatio(double ours, double theirs) {
  if (ours < 0 || theirs < 0) {
    std::printf(" %7s |", "n/a");
  } else {
    std::printf(" %6.2fx |", ours / theirs);
  }
}

int usage() {
  std::fputs(kUsage.data(), stderr);
  return 2;
}

int run(std::span<char* const> args) {
  if (args.size() == 2 && std::string_view(args[1]) == "--header") {
    printHeader();
    return 0;
  }
  int runs = kDefaultRuns;
  std::size_t at = 1;
  if (args.size() > 2 && std::string_view(args[1]) == "--runs") {
    runs = std::atoi(args[2]);
    if (runs < 1) return usage();
    at = 3;
  }
  if (args.size() - at < 2 || args.size() - at > 3) return usage();
  const char* label = args[at];
  const char* path = args[at + 1];
  const std::size_t maxDepth = args.size() - at == 3 ? std::strtoull(args[at + 2], nullptr, 10)
                                                     : simdjson::DEFAULT_MAX_DEPTH;

  // One padded copy serves both: simdjson needs the padding, ours reads the same bytes.
  simdjson::padded_string padded;
  if (simdjson::padded_string::load(path).get(padded) != simdjson::SUCCESS) {
    std::fprintf(stderr, "core_beside_simdjson: cannot load %s\n", path);
    return 1;
  }
  const std::string_view text(padded.data(), padded.size());
  const auto bytes = static_cast<double>(text.size());

  // simdjson's figures are left out where it refuses the input, so ours still print.
  double stage1 = -1;
  double dom = -1;
  {
    simdjson::ondemand::parser parser;
    if (parser.allocate(text.size(), maxDepth) == simdjson::SUCCESS &&
        parser.iterate(padded).error() == simdjson::SUCCESS) {
      stage1 = best(runs, [&] {
        simdjson::ondemand::document doc;
        const simdjson::error_code err = parser.iterate(padded).get(doc);
        const Clock::time_point end = Clock::now();
        keep(err);
        return end;
      });
    }
  }
  {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.allocate(text.size(), maxDepth) == simdjson::SUCCESS &&
        parser.parse(padded).get(root) == simdjson::SUCCESS) {
      dom = best(runs, [&] {
        const simdjson::error_code err = parser.parse(padded).get(root);
        const Clock::time_point end = Clock::now();
        keep(err);
        return end;
      });
    }
  }

  const double index = best(runs, [&] {
    json::StructuralIndex positions(text);
    std::size_t entries = 0;
    // As the reader walks it: the end mark read once (a call per entry would be timed with the
    // index), the cursor in a local variable.
    const char* const endMark = json::StructuralIndex::endMark();
    json::StructuralIndex::Cursor cursor = positions.cursor();
    while (positions.next(cursor) != endMark) ++entries;
    const Clock::time_point end = Clock::now();
    keep(entries);
    return end;
  });

  std::optional<base::Result<jsonschema::Root>> parsed;
  const double parse = best(runs, [&] {
    base::Result<jsonschema::Root> result = jsonschema::Parse(text);
    const Clock::time_point end = Clock::now();
    parsed = std::move(result);
    return end;
  });
  if (parsed->Err) {
    std::fprintf(stderr, "core_beside_simdjson: %s: %s\n", path, parsed->Err.Text.c_str());
    return 1;
  }
  const jsonschema::Root& root = parsed->Value;

  std::optional<gostruct::StructMap> structs;
  const double build = best(runs, [&] {
    gostruct::StructMap result = gostruct::Generator(root).CreateStructs();
    const Clock::time_point end = Clock::now();
    structs = std::move(result);
    return end;
  });

  // The tool refuses some inputs here; the check costs the same either way.
  const double guard = best(runs, [&] {
    const base::Error refused = checkGoSource(*structs, text);
    const Clock::time_point end = Clock::now();
    keep(refused);
    return end;
  });

  const double write = best(runs, [&] {
    OutputStream out(platform::kNoFile, "memory");
    writeGoSource(out, *structs, "main");
    const Clock::time_point end = Clock::now();
    keep(out.buffered());
    return end;
  });

  std::printf("%-24s %8.2f |", label, bytes / 1e6);
  printFigure(stage1, bytes);
  std::printf(" |");
  printFigure(dom, bytes);
  std::printf(" |");
  printFigure(index, bytes);
  printRatio(index, stage1);
  printFigure(parse, bytes);
  printRatio(parse, dom);
  printFigure(build, bytes);
  printRatio(build, dom);
  printFigure(guard, bytes);
  printRatio(guard, dom);
  printFigure(write, bytes);
  printRatio(write, dom);
  std::printf("\n");
  return 0;
}

}  // namespace
}  // namespace schemastruct::bench

int main(int argc, char** argv) {
  return schemastruct::bench::run(std::span<char* const>(argv, static_cast<std::size_t>(argc)));
}
