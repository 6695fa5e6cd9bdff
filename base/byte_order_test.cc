// Byte-wise comparison, and the integer keys behind it on either byte order.
#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace base {
namespace {

// The integer a `host`-endian machine holds after copying the eight bytes at `p` into it.
std::uint64_t loadAs(std::endian host, const unsigned char* p) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) {
    const int shift = host == std::endian::little ? 8 * i : 56 - 8 * i;
    value |= std::uint64_t{p[i]} << shift;
  }
  return value;
}

int sign(int v) { return (v > 0) - (v < 0); }

// The keys must order as the bytes do on hosts of both byte orders, whichever this one is.
TEST(ByteOrderTest, KeysOrderAsBytesOnEitherHost) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> position(0, 7);
  for (int round = 0; round < 20000; ++round) {
    unsigned char a[8];
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) a[i] = b[i] = static_cast<unsigned char>(byte(random));
    // Mostly texts that differ in one byte, in every position, so each byte's weight is tried.
    b[position(random)] = static_cast<unsigned char>(byte(random));
    const int want = sign(std::memcmp(a, b, 8));
    const std::uint64_t littleA = byteOrderKey<std::endian::little>(loadAs(std::endian::little, a));
    const std::uint64_t littleB = byteOrderKey<std::endian::little>(loadAs(std::endian::little, b));
    const std::uint64_t bigA = byteOrderKey<std::endian::big>(loadAs(std::endian::big, a));
    const std::uint64_t bigB = byteOrderKey<std::endian::big>(loadAs(std::endian::big, b));
    ASSERT_EQ((littleA > littleB) - (littleA < littleB), want) << "little-endian host";
    ASSERT_EQ((bigA > bigB) - (bigA < bigB), want) << "big-endian host";
  }
}

TEST(ByteOrderTest, CompareBytes) {
  struct Row {
    std::string A;
    std::string B;
    int Want;
  };
  const Row rows[] = {
      {"", "", 0},
      {"", "a", -1},
      {"abc", "abd", -1},
      {"Z", "a", -1},  // capitals first
      {"field_10", "field_1", 1},
      {"abcdefgh", "abcdefgh", 0},
      {"abcdefghi", "abcdefgh", 1},  // a prefix before its extensions
      {"abcdefgX1", "abcdefgY0", -1},
      {"abcdefghijklmno\x80", "abcdefghijklmno\x7F", 1},  // bytes compare unsigned
      {std::string("a\0b", 3), std::string("a\0c", 3), -1},
      {"\xFF\x01\x01\x01\x01\x01\x01\x01", "\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.A + " | " + row.B);
    EXPECT_EQ(sign(compareBytes(row.A, row.B)), row.Want);
    EXPECT_EQ(sign(compareBytes(row.B, row.A)), -row.Want);
  }
}

// Every length up to and past eight, the bytes on either side of the text different from its own,
// so a load that strays beyond it shows.
TEST(ByteOrderTest, PrefixKeysAreTheKeysOfThePaddedBytes) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t size = 0; size <= 12; ++size) {
    for (int round = 0; round < 200; ++round) {
      unsigned char buffer[24];
      for (unsigned char& b : buffer) b = static_cast<unsigned char>(byte(random));
      const char* text = reinterpret_cast<const char*>(buffer) + 4;
      unsigned char padded[8] = {};
      std::memcpy(padded, text, std::min<std::size_t>(size, 8));
      std::uint64_t loaded;
      std::memcpy(&loaded, padded, 8);
      ASSERT_EQ(prefixOrderKey(text, size), byteOrderKey(loaded)) << "size " << size;
      ASSERT_EQ(prefixOrderKeyOf({text, size}), byteOrderKey(loaded)) << "size " << size;
    }
  }
}

}  // namespace
}  // namespace base
