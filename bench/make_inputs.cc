// The command that writes one benchmark input file: make_inputs [--seed N] [--corpus DIR] KIND N
// FILE.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/inputs.h"
#include "cmd/schemastruct/text_guard.h"
#include "gostruct/generator.h"
#include "jsonschema/jsonschema.h"

namespace schemastruct::bench {
namespace {

// Turns a command line into one benchmark document and writes it to a file. run takes the options
// first, then KIND, N and FILE, and picks the generator that matches KIND. With a corpus
// directory, loadMaterial first gathers small schemas from it, keeping those that pass
// fitsTheTool, and the realistic kinds mix them in among their made definitions. The text is built
// whole in memory before the output file is opened, so a wrong command line leaves that file
// untouched.
constexpr std::string_view kUsage =
    "usage: make_inputs [--seed N] [--corpus DIR] KIND N FILE\n"
    "KIND and what N counts (K and M suffixes multiply by 1000 and 1000000):\n"
    "  realistic N        bytes, indented\n"
    "  minified N         bytes of the indented form, written without whitespace\n"
    "  deep N             bytes, minified, each definition nesting a 50-deep object chain\n"
    "  nested-arrays N    arrays nested inside an unknown member\n"
    "  siblings N         sibling properties of the root\n"
    "  deep-properties N  objects nested through \"properties\"\n"
    "  escaped-description N  bytes of escapes and non-ASCII text as the root's description\n"
    "  escaped-key N      bytes of escapes and non-ASCII text as one property name\n"
    "  mixed-case N       member names spelled in mixed case\n";

// The size limit is checked on the directory entry, so larger files are passed over without being
// read.
constexpr std::size_t kMaterialFileBytes = 64 * 1024;
// Counts accepted schemas, not files tried.
constexpr std::size_t kMaterialFiles = 400;
// The usage text names this depth too, so the two must change together.
constexpr int kChainDepth = 50;

// Reads a decimal count with an optional K or M suffix: "10K" sets scale to 1000, drops the suffix
// and yields 10000. A bare "K", an empty text, a sign or a fraction such as "1.5M" gives false and
// leaves `out` as it was.
bool parseCount(std::string_view text, std::size_t& out) {
  std::size_t scale = 1;
  if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) scale = 1000;
  if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) scale = 1000000;
  if (scale != 1) text.remove_suffix(1);
  if (text.empty()) return false;
  std::size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  out = value * scale;
  return true;
}

bool readWhole(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Whether the tool reads `schema` as a definition and writes Go for it without refusing.
bool fitsTheTool(std::string_view schema) {
  // The schema is wrapped as the single definition "m", since that is how it will sit in the
  // generated document; a schema that parses only as a root would not do.
  std::string document = "{\"$schema\":\"x\",\"definitions\":{\"m\":";
  document.append(schema).append("}}");
  const base::Result<jsonschema::Root> parsed = jsonschema::Parse(document);
  if (parsed.Err) return false;
  const gostruct::StructMap structs = gostruct::Generator(parsed.Value).CreateStructs();
  // The returned error converts to true when the check refuses the structs, hence the negation.
  return !checkGoSource(structs);
}

// Small schema files of the corpus that the tool accepts, in path order.
std::vector<std::string> loadMaterial(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  // The error_code overloads keep the walk from throwing: a directory that cannot be opened gives
  // no paths, and a failure while advancing ends the walk with those found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".json" &&
        it->file_size(ec) <= kMaterialFileBytes) {
      // On failure file_size returns the largest possible value, so a file whose size cannot be
      // had fails the limit above.
      paths.push_back(it->path());
    }
  }
  // Directory order is unspecified; sorting keeps the material, and with it the document for a
  // given seed, the same between runs.
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> material;
  std::string text;
  for (const auto& path : paths) {
    if (material.size() == kMaterialFiles) break;
    if (!readWhole(path, text)) continue;
    // Trailing whitespace would otherwise be carried into the document along with the schema.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
      text.pop_back();
    }
    // Only objects are taken; the cheap look at the first byte spares other texts the full parse
    // and struct building.
    if (!text.empty() && text.front() == '{' && fitsTheTool(text)) material.push_back(text);
  }
  return material;
}

int usage() {
  std::fputs(kUsage.data(), stderr);
  return 2;
}

int run(std::span<char* const> args) {
  std::uint64_t seed = 1;
  std::string corpus;
  std::size_t at = 1;
  // Each option takes a value, so `at` moves by two. For "--seed 7 siblings 2K out.json" it goes
  // from 1 to 3, leaving the three operands. A seed that is no count falls through to the usage
  // message.
  while (at + 1 < args.size() && std::string_view(args[at]).starts_with("--")) {
    const std::string_view option = args[at];
    std::size_t value = 0;
    if (option == "--seed" && parseCount(args[at + 1], value)) {
      seed = value;
    } else if (option == "--corpus") {
      corpus = args[at + 1];
    } else {
      return usage();
    }
    at += 2;
  }
  if (args.size() - at != 3) return usage();
  const std::string_view kind = args[at];
  std::size_t n = 0;
  if (!parseCount(args[at + 1], n)) return usage();
  const char* path = args[at + 2];

  std::vector<std::string> material;
  if (!corpus.empty()) material = loadMaterial(corpus);
  // Holds a pointer to `material`, which therefore has to outlive the calls below; without a
  // corpus the list is simply empty.
  RealisticOptions realistic{.TargetBytes = n, .Seed = seed, .Material = &material};
  std::string text;
  if (kind == "realistic") {
    text = makeRealisticDocument(realistic);
  } else if (kind == "minified") {
    // The content of the indented document of that size, without its whitespace.
    (void)makeRealisticDocument(realistic, &realistic.Definitions);
    // The discarded first pass has set Definitions to the number that filled N indented bytes.
    // Being above zero, it now decides the length instead of TargetBytes, so the minified file
    // comes out smaller than N.
    realistic.Minified = true;
    text = makeRealisticDocument(realistic);
  } else if (kind == "deep") {
    // Definitions stays 0 here, so N measures the minified text itself, unlike in the minified
    // kind.
    realistic.Minified = true;
    realistic.ChainDepth = kChainDepth;
    text = makeRealisticDocument(realistic);
  } else if (kind == "nested-arrays") {
    text = makeNestedArrays(n);
  } else if (kind == "siblings") {
    text = makeSiblingProperties(n);
  } else if (kind == "deep-properties") {
    text = makeDeepProperties(n);
  } else if (kind == "escaped-description" || kind == "escaped-key") {
    text = makeEscapedString(n, seed, kind == "escaped-key");
  } else if (kind == "mixed-case") {
    text = makeMixedCaseKeys(n, seed);
  } else {
    return usage();
  }

  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    std::perror(path);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered bytes may fail to reach the disk only at the close, so its result counts too. It
  // comes first in the condition so that the file is closed even after a short write.
  if (std::fclose(file) != 0 || !written) {
    std::perror(path);
    return 1;
  }
  if (!corpus.empty()) std::fprintf(stderr, "corpus: %zu schemas as material\n", material.size());
  return 0;
}

}  // namespace
}  // namespace schemastruct::bench

int main(int argc, char** argv) {
  return schemastruct::bench::run(std::span<char* const>(argv, static_cast<std::size_t>(argc)));
}
