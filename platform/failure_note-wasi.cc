// The failure record of the WebAssembly module: the module exports its address as the global
// "schemastruct_failure", and the host reads it from the module's memory once the run has ended,
// however it ended. The record is eight little-endian 32-bit words:
//   kind address, kind size (0: no failure was noted), key address, key size, whether there is a
//   key (0 or 1), offset (0xFFFFFFFF for none), line, column (0 for none).
// The texts it points at are copies that nothing frees, so the ending process leaves them whole.
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

extern "C" {
// Exported by the linker, by name; the words are zero until a failure is noted.
std::uint32_t schemastruct_failure[8];
}

namespace platform {
namespace {

std::uint32_t addressOf(const char* text) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(text));
}

const char* keptCopy(std::string_view text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.data(), text.size());
  return copy;
}

std::uint32_t word(std::uint64_t value) {
  return value >= UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

}  // namespace

void noteFailure(const FailureNote& note) {
  std::uint32_t* record = schemastruct_failure;
  record[0] = addressOf(note.Kind.data());
  record[1] = static_cast<std::uint32_t>(note.Kind.size());
  if (note.Key != nullptr) {
    record[2] = addressOf(keptCopy(*note.Key));
    record[3] = static_cast<std::uint32_t>(note.Key->size());
    record[4] = 1;
  }
  record[5] = word(note.Offset);
  record[6] = word(note.Line);
  record[7] = word(note.Column);
}

}  // namespace platform
