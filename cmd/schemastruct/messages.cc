// The wording of the front end's messages: usage, option errors, failure lines and refusals.
#include "cmd/schemastruct/messages.h"

#include <cstddef>

#include "base/ascii.h"
#include "base/error_text.h"
#include "base/quote.h"

namespace schemastruct {
namespace {

// Builds the texts the front end reports and returns them as strings; writing them out is left to
// the callers. Small switches turn an enum value into fixed wording, and the public functions join
// that wording with the caller's parts. The usage listing is put together in one helper, so a help
// request and an option error show the same text. The line for an input that shrank goes through
// failureLine, which gives it the shape of any other failed read. Nothing is kept between calls,
// so their order does not matter.
constexpr std::string_view kUsageHead = "Usage of ";
constexpr std::string_view kUsageEntries =
    "  -i string\n"
    "    \tThe input JSON Schema file.\n"
    "  -o string\n"
    "    \tThe output file for the schema.\n"
    "  -p string\n"
    "    \tThe package that the structs are created in. (default \"main\")\n";
// The listing's bytes beside the invocation name, and one to spare.
constexpr std::size_t kUsageFrame = kUsageHead.size() + 3 + kUsageEntries.size();

// Appends rather than assigns, so that optionErrorText can put its message line in front. Both
// callers reserve kUsageFrame beside the name's size, which spares the string from growing here.
void appendUsage(std::string& text, std::string_view invocationName) {
  text.append(kUsageHead).append(invocationName).append(":\n").append(kUsageEntries);
}

// The two heads about a flag end in a dash because their detail comes without dashes: "x" gives
// "flag provided but not defined: -x". The syntax head has none, since its detail is the whole
// argument with its own dashes.
std::string_view optionErrorHead(OptionError error) {
  switch (error) {
    case OptionError::BadSyntax:
      return "bad flag syntax: ";
    case OptionError::NotDefined:
      return "flag provided but not defined: -";
    case OptionError::NeedsArgument:
      return "flag needs an argument: -";
  }
  return {};
}

// Each ends in a space, and the line puts one more between it and the error's text.
std::string_view failureLiteral(Failure step) {
  switch (step) {
    case Failure::Read:
      return "Failed to read the input file with error ";
    case Failure::Parse:
      return "Failed to parse the input JSON schema with error ";
    case Failure::Generate:
      return "Failed to generate the Go source with error ";
    case Failure::Open:
      return "Error opening output file: ";
    case Failure::Write:
      return "Error writing output: ";
  }
  return {};
}

// Each name ends in a space because refusalText puts the quoted text right after it.
std::string_view refusedTextName(RefusedText what) {
  switch (what) {
    case RefusedText::StructName:
      return "struct name ";
    case RefusedText::FieldName:
      return "field name ";
    case RefusedText::FieldType:
      return "type ";
    case RefusedText::JSONName:
      return "JSON name ";
  }
  return {};
}

constexpr std::string_view kOfField = " of field ";
constexpr std::string_view kInStruct = " in struct ";
constexpr std::string_view kContains = " contains ";
constexpr std::string_view kControlByte = "the control byte 0x";
constexpr std::string_view kConsequence = ", which could change the meaning of the Go source";

}  // namespace

std::string usageText(std::string_view invocationName) {
  std::string text;
  text.reserve(invocationName.size() + kUsageFrame);
  appendUsage(text, invocationName);
  return text;
}

std::string optionErrorText(OptionError error, std::string_view detail,
                            std::string_view invocationName) {
  const std::string_view head = optionErrorHead(error);
  std::string text;
  // The 1 is for the line feed after the detail.
  text.reserve(head.size() + detail.size() + 1 + invocationName.size() + kUsageFrame);
  text.append(head).append(detail).push_back('\n');
  appendUsage(text, invocationName);
  return text;
}

// An error's own kind takes precedence over the step. System alone leaves the first switch by
// break, and the second then names the step.
std::string_view failureKindName(Failure step, base::ErrorKind kind) {
  switch (kind) {
    case base::ErrorKind::System:
      break;
    case base::ErrorKind::Syntax:
      return "syntax";
    case base::ErrorKind::Type:
      return "type";
    case base::ErrorKind::NullEntry:
      return "null-entry";
    case base::ErrorKind::NoSchema:
      return "no-schema";
    case base::ErrorKind::TooLarge:
      return "too-large";
    case base::ErrorKind::RefusedName:
      return "refused-name";
    case base::ErrorKind::Internal:
      return "internal";
  }
  switch (step) {
    case Failure::Read:
      return "read";
    case Failure::Open:
      return "open";
    case Failure::Write:
      return "write";
    // These steps have no name of their own here, so a System error from either comes out as
    // "internal".
    case Failure::Parse:
    case Failure::Generate:
      break;
  }
  return "internal";
}

std::string failureLine(Failure step, std::string_view text) {
  const std::string_view literal = failureLiteral(step);
  std::string line;
  // The 2 covers the second space and the line feed.
  line.reserve(literal.size() + text.size() + 2);
  line.append(literal).append(" ").append(text).append("\n");
  return line;
}

// Puts "read PATH: " before the shared description and passes the result on as the error text of a
// failed read. main builds this line before parsing starts, so it is ready if the fault comes.
std::string inputShrankLine(std::string_view path) {
  std::string shrank = "read ";
  shrank.append(path).append(": ").append(base::kShrankDescription);
  return failureLine(Failure::Read, shrank);
}

std::string standardOutputName() { return "/dev/stdout"; }

std::string writeErrorText(std::string_view name, int err) {
  return base::systemErrorText("write", name, err);
}

// The message runs from the refused text outward to its field and its struct, then names the
// offence and the consequence. `offence` must hold at least one byte, because its first byte is
// read without a check.
std::string refusalText(RefusedText what, std::string_view text, std::string_view offence,
                        const std::string_view* owner, const std::string_view* field) {
  std::string message(refusedTextName(what));
  message += base::quoteText(text);
  if (field != nullptr) message.append(kOfField).append(base::quoteText(*field));
  if (owner != nullptr) message.append(kInStruct).append(base::quoteText(*owner));
  message += kContains;
  // Unsigned, because where char is signed a byte from 0x80 up would be negative and pass for a
  // control byte in the test below.
  const unsigned char first = static_cast<unsigned char>(offence[0]);
  // A single control byte is spelled as two hex digits: a tab, 0x09, splits into 0 and 9 and reads
  // "the control byte 0x09". Printable bytes and pairs are quoted instead.
  if (offence.size() == 1 && (first < 0x20 || first == 0x7F)) {
    message.append(kControlByte)
        .append({base::kHexDigits[first >> 4], base::kHexDigits[first & 0xF]});
  } else {
    message += base::quoteText(offence);
  }
  message += kConsequence;
  return message;
}

}  // namespace schemastruct
