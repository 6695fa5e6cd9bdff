// The growable array: items kept through growth, copies and moves.
#include "base/pod_array.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

namespace base {
namespace {

// Pushing one of the array's own items just as it grows: the item is read before the storage
// moves.
TEST(PodArrayTest, KeepsItsItemsThroughGrowth) {
  PodArray<std::size_t> items;
  items.push_back(7);
  for (std::size_t i = 1; i < 100000; ++i) items.push_back(items[i - 1] + i);
  std::size_t want = 7;
  for (std::size_t i = 0; i < items.size(); ++i) {
    want += i;
    ASSERT_EQ(items[i], want) << i;
  }
  items.resize(3);
  items.resize(5);
  EXPECT_EQ(items[4], 0u);  // new items are value-initialised
  EXPECT_EQ(items[2], 7u + 1 + 2);
}

TEST(PodArrayTest, CopiesAndMoves) {
  PodArray<int> a;
  for (int i = 0; i < 40; ++i) a.push_back(i);
  PodArray<int> copy(a);
  copy.push_back(40);
  EXPECT_EQ(a.size(), 40u);
  EXPECT_EQ(copy.size(), 41u);
  PodArray<int> moved(std::move(copy));
  EXPECT_EQ(moved.size(), 41u);
  EXPECT_EQ(moved.back(), 40);
  a = moved;
  EXPECT_EQ(a.size(), 41u);
  moved = PodArray<int>();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(a[39], 39);
}

}  // namespace
}  // namespace base
