// The C runtime's command-line rules, one character at a time.
#include "platform/command_line.h"

namespace platform {
namespace {

// Only a space or a tab ends an argument; a line feed is kept as an ordinary character.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

// The vector starts with one empty string, so args[0] exists even for an empty line. Both loops
// share `at`, which only moves forward.
std::vector<std::u16string> splitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args(1);
  std::size_t at = 0;
  // The program name: quotes only group, and backslashes are path separators.
  for (bool quoted = false; at < line.size() && (quoted || !isBlank(line[at])); ++at) {
    if (line[at] == u'"') {
      quoted = !quoted;
    } else {
      args[0].push_back(line[at]);
    }
  }
  for (;;) {
    while (at < line.size() && isBlank(line[at])) ++at;
    // Tested after the blanks are skipped, so trailing blanks add no empty argument.
    if (at == line.size()) break;
    std::u16string& arg = args.emplace_back();
    bool quoted = false;
    while (at < line.size() && (quoted || !isBlank(line[at]))) {
      std::size_t slashes = 0;
      while (at < line.size() && line[at] == u'\\') {
        ++slashes;
        ++at;
      }
      if (at < line.size() && line[at] == u'"') {
        // Three backslashes and a quote give 3 / 2 = 1 backslash, and the odd one makes the quote
        // literal.
        arg.append(slashes / 2, u'\\');
        if (slashes % 2 == 1) {
          arg.push_back(u'"');
        } else if (quoted && at + 1 < line.size() && line[at + 1] == u'"') {
          arg.push_back(u'"');
          ++at;
        } else {
          quoted = !quoted;
        }
        ++at;
      } else {
        arg.append(slashes, u'\\');
        // The run of backslashes may have stopped at the end or at an unquoted blank, which is
        // left for the outer loop.
        if (at < line.size() && (quoted || !isBlank(line[at]))) arg.push_back(line[at++]);
      }
    }
  }
  return args;
}

}  // namespace platform
