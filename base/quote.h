// Quoting a text for a message, so that control bytes and quotes show.
#pragma once

#include <string>
#include <string_view>

#include "base/ascii.h"

namespace base {

// `text` in double quotes, with '"', '\\' and bytes below 0x20 or 0x7F escaped as in JSON.
inline std::string quoteText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          out += "\\u00";
          out += kHexDigits[b >> 4];
          out += kHexDigits[b & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace base
