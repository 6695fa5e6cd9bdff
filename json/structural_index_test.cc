// Every instruction-set path of the structural index against the portable one: the same entries,
// with the bytes that matter placed on each side of a 64-byte block and of a chunk, and with texts
// that end inside a block.
#include "json/structural_index.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/json_texts.h"

namespace json {
namespace {

using schemastruct_test::IndexPathTest;

// The offsets of every entry up to the end mark, then whether the index found the text malformed.
std::string entriesOf(std::string_view text) {
  StructuralIndex index(text);
  std::string out;
  for (const char* at; (at = index.next()) != StructuralIndex::endMark();) {
    const auto offset = static_cast<std::size_t>(at - text.data());
    out += std::to_string(offset) + std::string(text.substr(offset, 1)) + " ";
  }
  return out + (index.malformed() ? "malformed" : "complete");
}

TEST_P(IndexPathTest, FindsTheEntriesOfThePortablePath) { expectLikeThePortablePath(entriesOf); }

INSTANTIATE_TEST_SUITE_P(Paths, IndexPathTest, testing::ValuesIn(schemastruct_test::kVectorPaths),
                         schemastruct_test::pathTestName);

TEST(StructuralIndex, SelectsOnlyAvailablePaths) {
  EXPECT_TRUE(indexPathAvailable(IndexPath::Scalar));
  for (IndexPath path : kIndexPaths) {
    const IndexPath before = selectedIndexPath();
    EXPECT_EQ(selectIndexPath(path), indexPathAvailable(path)) << indexPathName(path);
    EXPECT_EQ(selectedIndexPath(), indexPathAvailable(path) ? path : before);
    selectIndexPath(before);
  }
}

}  // namespace
}  // namespace json
