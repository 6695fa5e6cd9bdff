// ASCII-only character rules: the naming and message rules change no byte outside ASCII.
#pragma once

namespace base {

inline constexpr char kHexDigits[] = "0123456789abcdef";
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

constexpr bool isLowerASCII(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isUpperASCII(char c) { return c >= 'A' && c <= 'Z'; }
constexpr char upperASCII(char c) { return isLowerASCII(c) ? static_cast<char>(c - 0x20) : c; }
constexpr char lowerASCII(char c) { return isUpperASCII(c) ? static_cast<char>(c + 0x20) : c; }

}  // namespace base
