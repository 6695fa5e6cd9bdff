// The run sequence of schemastruct: options, input, parse, struct model, check, output.
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "cmd/schemastruct/messages.h"
#include "cmd/schemastruct/options.h"
#include "cmd/schemastruct/output_stream.h"
#include "cmd/schemastruct/text_guard.h"
#include "cmd/schemastruct/writer.h"
#include "gostruct/generator.h"
#include "json/text_position.h"
#include "jsonschema/jsonschema.h"
#include "platform/platform.h"

namespace schemastruct {
namespace {

constexpr int kFailed = 1;
constexpr int kBadOptions = 2;

// The document and its struct model are left for the end of the process to release; held here
// they stay reachable, so leak checkers do not count them.
struct Model {
  jsonschema::Root Root;
  gostruct::StructMap Structs;
};
Model* gModel = nullptr;

// Ends the run for a failed step: the failure for the host, then its message line. `input` is
// the text that the error's offset points into.
int fail(Failure step, const base::Error& err, std::string_view input = {}) {
  platform::FailureNote note{failureKindName(step, err.Kind), err.Key ? &*err.Key : nullptr,
                             err.Offset, 0, 0};
  if (err.Offset != base::kNoOffset) {
    const json::TextPosition at = json::positionOf(input, static_cast<std::size_t>(err.Offset));
    note.Line = at.Line;
    note.Column = at.Column;
  }
  platform::noteFailure(note);
  // nowhere left to report a failed report to
  (void)platform::writeAll(platform::standardError(), failureLine(step, err.Text));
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
  if (input.Err) return fail(Failure::Read, input.Err);
  platform::reportInputFaultsAs(inputShrankLine(o.i));

  base::Result<jsonschema::Root> parsed = jsonschema::Parse(input.Value.Bytes);
  if (parsed.Err) return fail(Failure::Parse, parsed.Err, input.Value.Bytes);
  gModel = new Model{std::move(parsed.Value), {}};
  gModel->Structs = gostruct::Generator(gModel->Root).CreateStructs();
  const gostruct::StructMap& structs = gModel->Structs;

  if (const base::Error refused = checkGoSource(structs, input.Value.Bytes)) {
    return fail(Failure::Generate, refused, input.Value.Bytes);
  }

  if (o.o.empty()) {
    OutputStream w(platform::standardOutput(), standardOutputName());
    writeGoSource(w, structs, o.p);
    if (const base::Error err = w.finish(false)) return fail(Failure::Write, err);
    return 0;
  }

  // Truncating the input file would take the mapped texts of the model with it, so the whole
  // text is rendered before the file is created.
  const bool renderFirst = platform::namesFile(o.o, input.Value.Identity);
  OutputStream w(platform::kNoFile, o.o);
  if (renderFirst) writeGoSource(w, structs, o.p);
  const base::Result<platform::FileHandle> file = platform::createOutputFile(o.o);
  if (file.Err) return fail(Failure::Open, file.Err);
  w.setTarget(file.Value, o.o);
  if (!renderFirst) writeGoSource(w, structs, o.p);
  if (const base::Error err = w.finish(true)) return fail(Failure::Write, err);
  return 0;
}

}  // namespace
}  // namespace schemastruct

int main(int argc, char** argv) { return schemastruct::run(platform::startProcess(argc, argv)); }
