// The wording of everything the front end writes to standard error, each text built from its
// parts; the texts of the layers below (reader, platform) come in as parts, unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace schemastruct {

// The usage listing for the given invocation name, as written for -h and after an option error.
std::string usageText(std::string_view invocationName);

// What the option scanner found wrong with an argument.
enum class OptionError : std::uint8_t {
  BadSyntax,      // detail: the whole argument, e.g. "---i"
  NotDefined,     // detail: the flag's name without dashes
  NeedsArgument,  // detail: the flag's name without dashes
};

// The message line of an option error, then the usage listing.
[[gnu::cold]] std::string optionErrorText(OptionError error, std::string_view detail,
                                          std::string_view invocationName);

// The step of the run whose failure ends it with status 1.
enum class Failure : std::uint8_t { Read, Parse, Generate, Open, Write };

// The name of a failure's kind for the host that runs the tool: the error's kind where it has one
// of its own, else the failed step's ("read", "open", "write").
std::string_view failureKindName(Failure step, base::ErrorKind kind);

// The whole line for a failed step: its literal (which ends in a space), one more space, the
// error's text and a line feed.
std::string failureLine(Failure step, std::string_view text);

// The read failure line for an input that shrank while mapped, the same line that readFile's
// own shrink error gives where it finds one.
std::string inputShrankLine(std::string_view path);

// The name of standard output in the texts of failed writes.
std::string standardOutputName();

// The text of a failed write to the output named `name`: "write NAME: reason".
std::string writeErrorText(std::string_view name, int err);

// Which text of the struct model the name check refused.
enum class RefusedText : std::uint8_t { StructName, FieldName, FieldType, JSONName };

// The refusal of `text` for its `offence` (the byte or pair that breaks out of its place).
// `field` and `owner` are null where the message names no field or struct.
[[gnu::cold]] std::string refusalText(RefusedText what, std::string_view text,
                                      std::string_view offence, const std::string_view* owner,
                                      const std::string_view* field);

}  // namespace schemastruct
