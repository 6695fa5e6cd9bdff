// The byte-wise sort against std::stable_sort: every path it takes, keys that share long
// prefixes, and keys that came in order.
#include "base/byte_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace base {
namespace {

// Every path of the sort (on the stack, cycles, through a copy, into another array) against
// std::stable_sort on texts that share long prefixes, with duplicates to show stability.
TEST(ByteSortTest, MatchesStableSort) {
  std::mt19937 random(11);
  for (std::size_t count : {0u, 1u, 5u, 16u, 17u, 32u, 33u, 300u, 4096u, 4097u, 20000u}) {
    std::vector<std::string> keys;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(count / 3 + 1));
    for (std::size_t i = 0; i < count; ++i) {
      const int n = pick(random);
      keys.push_back(n % 2 ? "field_" + std::to_string(n)
                           : "prefix__" + std::to_string(n) + "\xC3");
    }
    std::vector<std::size_t> got(count);
    for (std::size_t i = 0; i < count; ++i) got[i] = i;
    std::vector<std::size_t> want = got;
    std::vector<std::size_t> into(count);
    const auto keyOf = [&](std::size_t i) { return std::string_view(keys[i]); };
    sortByBytesInto(got.data(), got.size(), into.data(), keyOf);
    // Items larger than a slot keep the slots in the array they are sorted into.
    struct Wide {
      std::size_t Index, Mark, Pad;
    };
    std::vector<Wide> wide(count), wideInto(count);
    for (std::size_t i = 0; i < count; ++i) wide[i] = {i, ~i, 0};
    sortByBytesInto(wide.data(), count, wideInto.data(),
                    [&](const Wide& item) { return std::string_view(keys[item.Index]); });
    std::vector<std::size_t> wideOrder;
    for (const Wide& item : wideInto) {
      EXPECT_EQ(item.Mark, ~item.Index);
      wideOrder.push_back(item.Index);
    }
    sortByBytes(got.data(), got.size(), keyOf);
    std::stable_sort(want.begin(), want.end(), [&](std::size_t x, std::size_t y) {
      return std::string_view(keys[x]) < std::string_view(keys[y]);
    });
    EXPECT_EQ(got, want) << count << " keys";
    EXPECT_EQ(into, want) << count << " keys, into another array";
    EXPECT_EQ(wideOrder, want) << count << " keys, slots kept in the other array";
  }
}

// Keys that agree over several eight-byte windows and differ past them: by a byte, by zero bytes
// at the end (where the padded windows agree), or not at all (equal keys keep their order).
TEST(ByteSortTest, TellsKeysApartPastTheirFirstEightBytes) {
  const std::string shared(29, 's');
  const std::vector<std::string> pieces = {
      "",
      std::string(1, '\0'),
      std::string(2, '\0'),
      std::string(9, '\0'),
      "b",
      "a",
      "a\xFF",
      "a",
      std::string(8, 'z'),
      std::string(8, 'z') + std::string(1, '\0'),
      "\x80",
  };
  std::mt19937 random(5);
  for (std::size_t count : {12u, 17u, 5000u}) {
    std::vector<std::string> keys;
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t head = pick(random) % 3;  // 0, 8 or 16 more shared bytes in front
      keys.push_back(shared.substr(0, 13 + 8 * head) + pieces[pick(random)]);
    }
    std::vector<std::size_t> got(count);
    for (std::size_t i = 0; i < count; ++i) got[i] = i;
    std::vector<std::size_t> want = got;
    sortByBytes(got.data(), got.size(), [&](std::size_t i) { return std::string_view(keys[i]); });
    std::stable_sort(want.begin(), want.end(), [&](std::size_t x, std::size_t y) {
      return std::string_view(keys[x]) < std::string_view(keys[y]);
    });
    EXPECT_EQ(got, want) << count << " keys";
  }
}

// Keys that come in order, equal ones among them, stay where they are; keys in a few ascending
// runs, as keys in text order come (field_0 to field_9, field_10 to field_99, ...) or with one key
// out of place at either end, are merged run by run, and past seventeen runs the merge sort takes
// them. Equal keys keep their order on every path.
TEST(ByteSortTest, SortsKeysThatComeInOrderOrInRuns) {
  constexpr std::size_t kCount = 5000;
  std::vector<std::string> textOrder;
  for (std::size_t i = 0; i < kCount; ++i) textOrder.push_back("field_" + std::to_string(i / 3));
  std::vector<std::string> sorted = textOrder;
  std::sort(sorted.begin(), sorted.end());
  const auto rotated = [&](std::size_t places) {
    std::vector<std::string> keys = sorted;
    std::rotate(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(places), keys.end());
    return keys;
  };
  // The sorted keys cut into `runs` pieces, the last piece first.
  const auto runsOf = [&](std::size_t runs) {
    std::vector<std::string> keys;
    for (std::size_t r = runs; r-- > 0;) {
      keys.insert(keys.end(), sorted.begin() + static_cast<std::ptrdiff_t>(r * kCount / runs),
                  sorted.begin() + static_cast<std::ptrdiff_t>((r + 1) * kCount / runs));
    }
    return keys;
  };
  const struct {
    const char* Name;
    std::vector<std::string> Keys;
  } rows[] = {
      {"in order", sorted},
      {"smallest last", rotated(1)},
      {"largest first", rotated(kCount - 1)},
      {"in text order", textOrder},
      {"17 runs", runsOf(17)},
      {"18 runs", runsOf(18)},
  };
  for (const auto& row : rows) {
    const std::vector<std::string>& keys = row.Keys;
    std::vector<std::size_t> got(kCount);
    for (std::size_t i = 0; i < kCount; ++i) got[i] = i;
    std::vector<std::size_t> want = got;
    std::vector<std::size_t> into(kCount);
    const auto keyOf = [&](std::size_t i) { return std::string_view(keys[i]); };
    sortByBytesInto(got.data(), got.size(), into.data(), keyOf);
    sortByBytes(got.data(), got.size(), keyOf);
    std::stable_sort(want.begin(), want.end(), [&](std::size_t x, std::size_t y) {
      return std::string_view(keys[x]) < std::string_view(keys[y]);
    });
    EXPECT_EQ(got, want) << row.Name;
    EXPECT_EQ(into, want) << row.Name << ", into another array";
  }
}

}  // namespace
}  // namespace base
