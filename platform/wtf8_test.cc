// Tests of the conversions between UTF-16 and WTF-8.
#include "platform/wtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace platform {
namespace {

// Checks both conversions against tables of units and bytes. The first table is run in both
// directions, so its rows must be exact inverses, lone surrogates included; the second is run only
// from bytes to units, because its bytes are ones that encoding would not produce.
TEST(Wtf8, EncodesEveryUnitSequenceAndDecodesItBack) {
  struct Row {
    std::string_view name;
    std::u16string units;
    std::string bytes;
  };
  const Row rows[] = {
      {"empty", u"", ""},
      {"ASCII with a zero unit", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"two-byte form", u"p\u00e2quet", "p\xc3\xa2quet"},
      {"three-byte form", u"\u20ac\uffff", "\xe2\x82\xac\xef\xbf\xbf"},
      {"a surrogate pair is one four-byte form", u"\U0001F600", "\xf0\x9f\x98\x80"},
      {"an unpaired high surrogate", u"a\xd800z", "a\xed\xa0\x80z"},
      {"an unpaired low surrogate", u"\xdfff", "\xed\xbf\xbf"},
      {"a low surrogate before a high one", u"\xdc00\xd800", "\xed\xb0\x80\xed\xa0\x80"},
      {"a high surrogate at the end", u"x\xdbff", "x\xed\xaf\xbf"},
  };
  // The row's name goes into the trace, so a failed comparison tells which row it belongs to.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(wtf8FromUtf16(row.units), row.bytes);
    EXPECT_EQ(utf16FromWtf8(row.bytes), row.units);
  }
}

TEST(Wtf8, BytesThatBeginNoSequenceBecomeTheReplacementCharacter) {
  struct Row {
    std::string_view name;
    std::string bytes;
    std::u16string units;
  };
  // Each refused byte is replaced alone and decoding resumes at the next, so E0 80 AF gives three
  // replacements. The last row cannot join the table above: U+1F600 encodes to four bytes, not to
  // these six.
  const Row rows[] = {
      {"a lone continuation byte", "a\x80z", u"a\ufffdz"},
      {"a cut sequence at the end", "a\xe2\x82", u"a\ufffd\ufffd"},
      {"an overlong form", "\xc0\xaf", u"\ufffd\ufffd"},
      {"an overlong three-byte form", "\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
      {"a byte no form begins with", "\xff", u"\ufffd"},
      {"halves of a pair written apart are joined", "\xed\xa0\xbd\xed\xb8\x80", u"\U0001F600"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utf16FromWtf8(row.bytes), row.units);
  }
}

}  // namespace
}  // namespace platform
