// The run sequence of schemastruct: options, input, parse, struct model, check, output.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/error_text.h"
#include "cmd/schemastruct/options.h"
#include "cmd/schemastruct/output_stream.h"
#include "cmd/schemastruct/text_guard.h"
#include "cmd/schemastruct/writer.h"
#include "gostruct/generator.h"
#include "jsonschema/jsonschema.h"
#include "platform/platform.h"

namespace schemastruct {
namespace {

constexpr std::string_view kReadFailure = "Failed to read the input file with error ";
constexpr std::string_view kParseFailure = "Failed to parse the input JSON schema with error ";
constexpr std::string_view kGenerateFailure = "Failed to generate the Go source with error ";
constexpr std::string_view kOpenFailure = "Error opening output file: ";
constexpr std::string_view kWriteFailure = "Error writing output: ";
constexpr std::string_view kStandardOutputName = "/dev/stdout";

constexpr int kFailed = 1;
constexpr int kBadOptions = 2;

// The document and its struct model are left for the end of the process to release; held here
// they stay reachable, so leak checkers do not count them.
struct Model {
  jsonschema::Root Root;
  gostruct::StructMap Structs;
};
Model* gModel = nullptr;

// The literal (ending in a space), one more space, the error's text and a line feed.
std::string failureLine(std::string_view literal, std::string_view text) {
  std::string line;
  line.reserve(literal.size() + text.size() + 2);
  line.append(literal).append(" ").append(text).append("\n");
  return line;
}

int fail(std::string_view literal, const base::Error& err) {
  // nowhere left to report a failed report to
  (void)platform::writeAll(platform::standardError(), failureLine(literal, err.Text));
  return kFailed;
}

int run(std::span<const char* const> argv) {
  const base::Result<Options> options = scanOptions(argv);
  if (options.Err) {
    (void)platform::writeAll(platform::standardError(), options.Err.Text);
    return kBadOptions;
  }
  const Options& o = options.Value;

  const base::Result<platform::InputFile> input = platform::readFile(o.i);
  if (input.Err) return fail(kReadFailure, input.Err);
  {
    std::string shrank = "read ";
    shrank.append(o.i).append(": ").append(base::kShrankDescription);
    platform::reportInputFaultsAs(failureLine(kReadFailure, shrank));
  }

  base::Result<jsonschema::Root> parsed = jsonschema::Parse(input.Value.Bytes);
  if (parsed.Err) return fail(kParseFailure, parsed.Err);
  gModel = new Model{std::move(parsed.Value), {}};
  gModel->Structs = gostruct::Generator(gModel->Root).CreateStructs();
  const gostruct::StructMap& structs = gModel->Structs;

  if (const base::Error refused = checkGoSource(structs)) {
    return fail(kGenerateFailure, refused);
  }

  if (o.o.empty()) {
    OutputStream w(platform::standardOutput(), std::string(kStandardOutputName));
    writeGoSource(w, structs, o.p);
    if (const base::Error err = w.finish(false)) return fail(kWriteFailure, err);
    return 0;
  }

  // Truncating the input file would take the mapped texts of the model with it, so the whole
  // text is rendered before the file is created.
  const bool renderFirst = platform::namesFile(o.o, input.Value.Identity);
  OutputStream w(platform::kNoFile, o.o);
  if (renderFirst) writeGoSource(w, structs, o.p);
  const base::Result<platform::FileHandle> file = platform::createOutputFile(o.o);
  if (file.Err) return fail(kOpenFailure, file.Err);
  w.setTarget(file.Value, o.o);
  if (!renderFirst) writeGoSource(w, structs, o.p);
  if (const base::Error err = w.finish(true)) return fail(kWriteFailure, err);
  return 0;
}

}  // namespace
}  // namespace schemastruct

int main(int argc, char** argv) { return schemastruct::run(platform::startProcess(argc, argv)); }
