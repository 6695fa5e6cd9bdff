// The text of a failed system call: "op path: description".
#pragma once

#include <string>
#include <string_view>

namespace base {

// The description of an error number, in lower case, the same on every platform; "errno N" for a
// number without one.
std::string describeErrno(int err);

// "op path: description", for example "open out/x.go: no such file or directory".
std::string systemErrorText(std::string_view op, std::string_view path, int err);

}  // namespace base
