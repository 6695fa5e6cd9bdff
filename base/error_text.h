// The text of a failed system call: "op path: description".
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

namespace base {

// The error number of an exceeded disc quota: EDQUOT where the C library has it. Windows' has
// none; there it is WSAEDQUOT, the number Windows itself gives BSD's EDQUOT, far above its errno
// values.
#ifdef EDQUOT
inline constexpr int kDiscQuotaErrno = EDQUOT;
#else
inline constexpr int kDiscQuotaErrno = 10069;
#endif

// The reason given when the input file turns out shorter than it was when reading began.
inline constexpr std::string_view kShrankDescription = "the file shrank while it was being read";

// The description of an error number, in lower case, the same on every platform; "errno N" for a
// number without one.
std::string describeErrno(int err);

// "op path: description", for example "open out/x.go: no such file or directory".
std::string systemErrorText(std::string_view op, std::string_view path, int err);

}  // namespace base
