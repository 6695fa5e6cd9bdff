// The wording of system errors in failure lines.
#include "system_error.h"

#include <cerrno>
#include <cstring>

namespace schemastruct {

std::string describeErrno(int err) {
  // The platform says "Disk"; the tool's established wording is "disc".
  if (err == EDQUOT) return "disc quota exceeded";
  // strerrordesc_np yields no text for unknown numbers, where strerror would invent one.
  const char* description = strerrordesc_np(err);
  if (description == nullptr || *description == '\0') return "errno " + std::to_string(err);
  std::string text(description);
  // Only the first letter is lowered, so names such as XENIX or RPC inside the text survive.
  if (text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

std::string systemErrorText(std::string_view op, std::string_view path, int err) {
  const std::string description = describeErrno(err);
  std::string text;
  text.reserve(op.size() + path.size() + description.size() + 3);
  text.append(op).append(" ").append(path).append(": ").append(description);
  return text;
}

}  // namespace schemastruct
