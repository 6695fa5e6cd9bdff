// The error value that every fallible operation returns beside its result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace base {

// What kind of failure an error reports, for a caller that acts on it rather than shows it.
enum class ErrorKind : std::uint8_t {
  System,       // a failed system call; the text names the call and the path
  Syntax,       // the text is not JSON
  Type,         // a value of one kind where the records take another
  NullEntry,    // a "properties" or "definitions" entry that is null, not a schema
  NoSchema,     // the root has no "$schema" text
  TooLarge,     // the text and its decoded names pass the records' offsets
  RefusedName,  // a text of the document that would break out of its place in the Go source
  Internal,     // a fault of this program
};

// The offset of an error that points at no byte of the input.
inline constexpr std::uint64_t kNoOffset = ~std::uint64_t{0};

// A failure's final text, an empty text meaning success, and what a caller may want to know
// besides. Errors are made once, where the failure is found, and passed up unchanged.
struct Error {
  std::string Text;
  ErrorKind Kind = ErrorKind::System;
  std::uint64_t Offset = kNoOffset;  // the input byte the text points at, where it points at one
  std::optional<std::string> Key{};  // the key or name the text quotes first, where it quotes one

  explicit operator bool() const { return !Text.empty(); }
};

// A value together with the error of the operation that made it.
template <class T>
struct [[nodiscard]] Result {
  T Value;
  Error Err;
};

}  // namespace base
