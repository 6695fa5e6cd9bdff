// The run sequence of schemastruct: options, input, parse, struct model, check, output.
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "cmd/schemastruct/options.h"
#include "cmd/schemastruct/output.h"
#include "cmd/schemastruct/read_file.h"
#include "cmd/schemastruct/text_guard.h"
#include "cmd/schemastruct/writer.h"
#include "generator.h"
#include "jsonschema/jsonschema.h"

namespace schemastruct {
namespace {

constexpr std::string_view kReadFailure = "Failed to read the input file with error ";
constexpr std::string_view kParseFailure = "Failed to parse the input JSON schema with error ";
constexpr std::string_view kGenerateFailure = "Failed to generate the Go source with error ";
constexpr std::string_view kOpenFailure = "Error opening output file: ";
constexpr std::string_view kWriteFailure = "Error writing output: ";
constexpr std::string_view kShrankReason = "the file shrank while it was being read";
constexpr std::string_view kStandardOutputName = "/dev/stdout";

constexpr int kFailed = 1;
constexpr int kBadOptions = 2;

// The document and its struct model are left for the end of the process to release; held here
// they stay reachable, so leak checkers do not count them.
struct Model {
  jsonschema::Root Root;
  StructMap Structs;
};
Model* gModel = nullptr;

// The literal (ending in a space), one more space, the error's text and a line feed.
std::string failureLine(std::string_view literal, std::string_view text) {
  std::string line;
  line.reserve(literal.size() + text.size() + 2);
  line.append(literal).append(" ").append(text).append("\n");
  return line;
}

int fail(std::string_view literal, const jsonschema::Error& err) {
  (void)writeAll(STDERR_FILENO, failureLine(literal, err.Text));  // nowhere left to report to
  return kFailed;
}

// Whether `path` names the file `input` came from, so creating it would cut the input short.
bool namesInput(const std::string& path, const InputFile& input) {
  struct stat status = {};
  return ::stat(path.c_str(), &status) == 0 && status.st_dev == input.Device &&
         status.st_ino == input.Inode;
}

int run(std::span<const char* const> argv) {
  const jsonschema::Result<Options> options = scanOptions(argv);
  if (options.Err) {
    (void)writeAll(STDERR_FILENO, options.Err.Text);
    return kBadOptions;
  }
  const Options& o = options.Value;

  const jsonschema::Result<InputFile> input = readFile(o.i);
  if (input.Err) return fail(kReadFailure, input.Err);
  {
    std::string shrank = "read ";
    shrank.append(o.i).append(": ").append(kShrankReason);
    reportInputFaultsAs(failureLine(kReadFailure, shrank));
  }

  jsonschema::Result<jsonschema::Root> parsed = jsonschema::Parse(input.Value.Bytes);
  if (parsed.Err) return fail(kParseFailure, parsed.Err);
  gModel = new Model{std::move(parsed.Value), {}};
  gModel->Structs = Generator(gModel->Root).CreateStructs();
  const StructMap& structs = gModel->Structs;

  if (const jsonschema::Error refused = checkGoSource(structs)) {
    return fail(kGenerateFailure, refused);
  }

  if (o.o.empty()) {
    OutputStream w(STDOUT_FILENO, std::string(kStandardOutputName));
    output(w, structs, o.p);
    if (const jsonschema::Error err = w.finish(false)) return fail(kWriteFailure, err);
    return 0;
  }

  // Truncating the input file would take the mapped texts of the model with it, so the whole
  // text is rendered before the file is created.
  const bool renderFirst = namesInput(o.o, input.Value);
  OutputStream w(-1, o.o);
  if (renderFirst) output(w, structs, o.p);
  const jsonschema::Result<int> file = createOutputFile(o.o);
  if (file.Err) return fail(kOpenFailure, file.Err);
  w.setTarget(file.Value, o.o);
  if (!renderFirst) output(w, structs, o.p);
  if (const jsonschema::Error err = w.finish(true)) return fail(kWriteFailure, err);
  return 0;
}

}  // namespace
}  // namespace schemastruct

int main(int argc, char** argv) {
  return schemastruct::run(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
}
