// Microbenchmarks of the pipeline's stages on a generated 10 MB document held in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/inputs.h"
#include "cmd/schemastruct/output_stream.h"
#include "cmd/schemastruct/writer.h"
#include "gostruct/generator.h"
#include "json/structural_index.h"
#include "jsonschema/jsonschema.h"

namespace schemastruct::bench {
namespace {

// Times the index, the reader, the struct building and the writer separately, each on input
// prepared before its loop starts. The document and its parsed form are built on first use and
// then shared by the benchmarks that need them, so neither generation nor an earlier stage is
// counted in a later one's time. Throughput is in input bytes, except for the writer, which counts
// its own output.
constexpr std::size_t kDocumentBytes = 10000000;

// The static text lives until the process ends, so views into it held by parsed records stay valid
// across benchmarks.
const std::string& document() {
  static const std::string text = makeRealisticDocument({.TargetBytes = kDocumentBytes});
  return text;
}

const jsonschema::Root& parsedDocument() {
  static const jsonschema::Root root = [] {
    base::Result<jsonschema::Root> parsed = jsonschema::Parse(document());
    if (parsed.Err) std::abort();
    // A member of a local is not moved implicitly on return; without the move the whole record
    // tree would be copied.
    return std::move(parsed.Value);
  }();
  return root;
}

// Call it after the timing loop, when iterations() is final: 10 MB a pass over 50 passes reports
// 500 MB.
void setBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

// The structural index alone, walked to its end, on each path the processor has.
void BM_Index(benchmark::State& state, json::IndexPath path) {
  if (!json::indexPathAvailable(path)) {
    state.SkipWithError("not available on this processor");
    return;
  }
  // The selected path is shared by the whole process, so it is put back after the loop; otherwise
  // later benchmarks would run on the last path forced here.
  const json::IndexPath before = json::selectedIndexPath();
  json::selectIndexPath(path);
  const std::string& text = document();
  for (auto _ : state) {
    // Built anew in each pass, so its construction is timed together with the walk.
    json::StructuralIndex index(text);
    std::size_t entries = 0;
    // Read once before the walk, so that the loop does not pay for a call per entry.
    const char* const end = json::StructuralIndex::endMark();
    json::StructuralIndex::Cursor cursor = index.cursor();
    while (index.next(cursor) != end) ++entries;
    benchmark::DoNotOptimize(entries);
  }
  json::selectIndexPath(before);
  setBytes(state, text.size());
}
BENCHMARK_CAPTURE(BM_Index, scalar, json::IndexPath::Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Index, sse2, json::IndexPath::SSE2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Index, avx2, json::IndexPath::AVX2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Index, neon, json::IndexPath::NEON)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Index, simd128, json::IndexPath::SIMD128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Index, swar, json::IndexPath::SWAR)->Unit(benchmark::kMillisecond);

// The reader: syntax check and filling of the records.
void BM_Parse(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    base::Result<jsonschema::Root> parsed = jsonschema::Parse(text);
    // Keeps the result from being optimized away. It is destroyed at the end of the pass, so
    // freeing the records is part of the time.
    benchmark::DoNotOptimize(parsed);
  }
  setBytes(state, text.size());
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

// Type extraction and struct building; bytes are those of the input document.
void BM_CreateStructs(benchmark::State& state) {
  const jsonschema::Root& root = parsedDocument();
  for (auto _ : state) {
    gostruct::StructMap structs = gostruct::Generator(root).CreateStructs();
    benchmark::DoNotOptimize(structs);
  }
  setBytes(state, document().size());
}
BENCHMARK(BM_CreateStructs)->Unit(benchmark::kMillisecond);

// The writer into memory; bytes are those of the Go text.
void BM_Output(benchmark::State& state) {
  const gostruct::StructMap structs = gostruct::Generator(parsedDocument()).CreateStructs();
  std::size_t written = 0;
  for (auto _ : state) {
    // With no file behind it the stream keeps the Go text in its buffer, so no disk or pipe is
    // timed.
    OutputStream w(platform::kNoFile, "memory");
    writeGoSource(w, structs, "main");
    // Each pass writes the same structs, so the last size stands for every pass in the byte count
    // below.
    written = w.buffered().size();
    benchmark::DoNotOptimize(w.buffered().data());
  }
  setBytes(state, written);
  // Shows the size of the Go text beside the timing, since this rate cannot be compared directly
  // with those based on input bytes.
  state.counters["go_bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_Output)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace schemastruct::bench

BENCHMARK_MAIN();
