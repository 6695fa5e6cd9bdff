// What the fuzz targets share: the exact-size input copy, the invariant check and a UTF-8 test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace fuzz {

// The input bytes in a heap block of exactly their size, so any read past the end is caught.
class ExactCopy {
 public:
  ExactCopy(const std::uint8_t* data, std::size_t size);
  explicit ExactCopy(std::string_view text)
      : ExactCopy(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) {}

  std::string_view text() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

// Aborts with `what` and the details when `holds` is false, so the fuzzer keeps the input.
void require(bool holds, std::string_view what, std::string_view first = {},
             std::string_view second = {});

// Whether `text` is well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool isUTF8(std::string_view text);

}  // namespace fuzz
