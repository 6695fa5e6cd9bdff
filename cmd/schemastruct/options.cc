// Scanning -i, -o and -p from the command line, and the usage listing.
#include "options.h"

#include <cstddef>
#include <utility>

namespace schemastruct {
namespace {

// Turns the command line into Options, or into an error whose text is ready to print.
// scanOptions() walks the arguments from left to right, findOption() maps a name to the member
// that takes its value, and failWith() puts a message line in front of the usage listing. The
// first error ends the scan, and the values read until then are dropped.
constexpr std::string_view kUsageEntries =
    "  -i string\n"
    "    \tThe input JSON Schema file.\n"
    "  -o string\n"
    "    \tThe output file for the schema.\n"
    "  -p string\n"
    "    \tThe package that the structs are created in. (default \"main\")\n";

[[gnu::cold]] base::Result<Options> failWith(std::string_view message, std::string_view detail,
                                             std::string_view invocationName) {
  std::string text;
  // The 1 is the line feed after the message; the 12 covers "Usage of " (9) and ":\n" (2) with one
  // to spare, so the appends do not reallocate.
  text.reserve(message.size() + detail.size() + 1 + invocationName.size() + 12 +
               kUsageEntries.size());
  text.append(message).append(detail).push_back('\n');
  text.append(usage(invocationName));
  return {Options{}, base::Error{std::move(text)}};
}

// The pointer leads into `options` and is valid only as long as that object; null means an unknown
// name, which includes the help names.
std::string* findOption(Options& options, std::string_view name) {
  if (name == "i") return &options.i;
  if (name == "o") return &options.o;
  if (name == "p") return &options.p;
  return nullptr;
}

}  // namespace

std::string usage(std::string_view invocationName) {
  std::string text;
  text.reserve(invocationName.size() + 12 + kUsageEntries.size());
  text.append("Usage of ").append(invocationName).append(":\n").append(kUsageEntries);
  return text;
}

base::Result<Options> scanOptions(std::span<const char* const> argv) {
  const std::string_view invocationName = argv.empty() ? std::string_view{} : argv[0];
  Options options;
  std::size_t next = 1;
  while (next < argv.size()) {
    const std::string_view arg = argv[next];
    // An empty argument, a lone "-" or one without a leading dash ends the options, unconsumed.
    if (arg.size() < 2 || arg[0] != '-') break;
    std::size_t dashes = 1;
    if (arg[1] == '-') {
      if (arg.size() == 2) break;  // "--" ends the options; what follows it is ignored
      dashes = 2;
    }
    std::string_view name = arg.substr(dashes);
    // name[0] exists, since a lone "-" and "--" have already left the loop. "---i" arrives here as
    // "-i" and "-=x" as "=x".
    if (name[0] == '-' || name[0] == '=') return failWith("bad flag syntax: ", arg, invocationName);
    ++next;

    std::string_view value;
    bool hasValue = false;
    // Only the first '=' splits, so "-i==a.json" gives the name "i" and the value "=a.json".
    if (const std::size_t equals = name.find('=', 1); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    }
    std::string* target = findOption(options, name);
    if (target == nullptr) {
      if (name == "h" || name == "help") return {Options{}, {usage(invocationName)}};
      return failWith("flag provided but not defined: -", name, invocationName);
    }
    if (!hasValue) {
      if (next == argv.size()) return failWith("flag needs an argument: -", name, invocationName);
      // The next argument is taken whatever it looks like: "-i -o" sets i to "-o".
      value = argv[next++];
    }
    target->assign(value);
  }
  return {std::move(options), {}};
}

}  // namespace schemastruct
