// Scanning -i, -o and -p from the command line.
#include "options.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "cmd/schemastruct/messages.h"

namespace schemastruct {
namespace {

// Turns the command line into an Options value in one pass from the second argument on. Each
// argument is split into dashes, name and perhaps a value, which is stored through the pointer
// that findOption returns. The first bad option or help request ends the scan as an error, and the
// values gathered so far are dropped.
[[gnu::cold]] base::Result<Options> failWith(OptionError error, std::string_view detail,
                                             std::string_view invocationName) {
  return {Options{}, base::Error{optionErrorText(error, detail, invocationName)}};
}

std::string* findOption(Options& options, std::string_view name) {
  if (name == "i") return &options.i;
  if (name == "o") return &options.o;
  if (name == "p") return &options.p;
  return nullptr;
}

}  // namespace

base::Result<Options> scanOptions(std::span<const char* const> argv) {
  // An empty argv has no element 0 to read.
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
    // `name` has at least one byte here, as a lone "-" and "--" have already left the loop. "---i"
    // leaves "-i" and is refused.
    if (name[0] == '-' || name[0] == '=')
      return failWith(OptionError::BadSyntax, arg, invocationName);
    ++next;

    std::string_view value;
    bool hasValue = false;
    // Only the first "=" cuts, so "i==a.json" gives the value "=a.json".
    if (const std::size_t equals = name.find('=', 1); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    }
    std::string* target = findOption(options, name);
    if (target == nullptr) {
      if (name == "h" || name == "help") return {Options{}, {usageText(invocationName)}};
      return failWith(OptionError::NotDefined, name, invocationName);
    }
    if (!hasValue) {
      if (next == argv.size()) return failWith(OptionError::NeedsArgument, name, invocationName);
      // The next argument is taken whatever it looks like: "-i -o" sets i to "-o".
      value = argv[next++];
    }
    target->assign(value);
  }
  return {std::move(options), {}};
}

}  // namespace schemastruct
