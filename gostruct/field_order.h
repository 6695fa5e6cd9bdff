// The order of a struct's fields: byte-wise by Go name, with the Go names derived from the keys
// as they are compared, never stored.
#pragma once

#include <cstddef>
#include <string_view>

#include "gostruct/struct_map.h"
#include "jsonschema/records.h"

namespace gostruct {

// getGolangName(a) against getGolangName(b), byte-wise: negative, zero or positive.
int compareGoNames(std::string_view a, std::string_view b);

// Tells whether the Go names of keys given one after another ascend strictly. The names of short
// keys are derived once each into two small buffers; longer keys are compared piece by piece.
class AscendingGoNames {
 public:
  // Whether the Go name of `key` follows that of the key before it; true for the first key.
  bool follows(std::string_view key);

 private:
  static constexpr std::size_t kBufferSize = 64;

  char buffers_[2][kBufferSize];
  std::string_view previousKey_;
  std::string_view previousName_;  // empty data when that key was too long to derive here
  bool started_ = false;
  int next_ = 0;  // the buffer that the next name goes to
};

// Sorts the `count` fields byte-wise by Go name, stably, keeps the last of each run of equal Go
// names and returns how many are kept, at the front.
std::size_t sortFieldsByGoName(Field* fields, std::size_t count, const jsonschema::Root& root);

}  // namespace gostruct
