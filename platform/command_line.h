// Splitting a Windows command line into arguments, as the C runtime splits it for main().
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments of `line` by the rules of Microsoft's C runtime: the first, the program name, ends
// at a space or tab outside double quotes, and its quotes are dropped; in the others, 2N
// backslashes before a quote give N backslashes and the quote opens or closes a quoted part,
// 2N+1 give N and a literal quote, other backslashes are literal, and "" inside a quoted part is
// one literal quote. Never fails; an empty line gives one empty program name.
std::vector<std::u16string> splitCommandLine(std::u16string_view line);

}  // namespace platform
