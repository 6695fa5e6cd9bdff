// Every instruction-set path of the structural index against the portable one: the same entries,
// with the bytes that matter placed on each side of a 64-byte block and of a chunk, and with texts
// that end inside a block.
#include "json/structural_index.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/json_texts.h"

namespace json {
namespace {

using schemastruct_test::edgeTexts;
using schemastruct_test::prefixTexts;
using schemastruct_test::textsOf;
using schemastruct_test::tokenTexts;
using schemastruct_test::withPath;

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

class IndexPathTest : public testing::TestWithParam<IndexPath> {
 protected:
  void SetUp() override {
    if (!indexPathAvailable(GetParam())) {
      GTEST_SKIP() << indexPathName(GetParam()) << " is not available on this processor or "
                   << "in this build";
    }
  }
};

TEST_P(IndexPathTest, FindsTheEntriesOfThePortablePath) {
  for (const std::vector<std::string>& texts :
       {edgeTexts(), prefixTexts(), textsOf(tokenTexts())}) {
    for (const std::string& text : texts) {
      std::string want;
      std::string got;
      withPath(IndexPath::Scalar, [&] { want = entriesOf(text); });
      withPath(GetParam(), [&] { got = entriesOf(text); });
      ASSERT_EQ(got, want) << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, IndexPathTest, testing::ValuesIn(schemastruct_test::kVectorPaths),
                         [](const testing::TestParamInfo<IndexPath>& param) {
                           return std::string(indexPathName(param.param));
                         });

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
