// The error value that every fallible operation returns beside its result.
#pragma once

#include <string>
#include <utility>

namespace base {

// A failure's final text; an empty text means success. Errors are made once, where the failure is
// found, and passed up unchanged.
struct Error {
  std::string Text;

  explicit operator bool() const { return !Text.empty(); }
};

// A value together with the error of the operation that made it.
template <class T>
struct [[nodiscard]] Result {
  T Value;
  Error Err;
};

}  // namespace base
