// The naming rules: upper-casing, Go names whole and in parts, and struct names from type paths.
#include "gostruct/naming.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gostruct/go_name.h"

namespace gostruct {
namespace {

struct Row {
  std::string_view name, input, want;
};

// The bytes on either side of the letter range, ` and {, and lead bytes above 0x7F pin its edges:
// only a to z changes, and nothing is decoded.
TEST(Naming, CapitaliseFirstLetterTouchesOnlyALowerCaseASCIIFirstByte) {
  static constexpr Row kRows[] = {
      {"empty", "", ""},
      {"one letter", "x", "X"},
      {"word", "zip", "Zip"},
      {"already upper", "Name", "Name"},
      {"digit", "2nd", "2nd"},
      {"byte below a", "`abc", "`abc"},
      {"byte above z", "{abc", "{abc"},
      {"rest stays lower", "ab_cd", "Ab_cd"},
      {"non-ASCII lead byte", "\xC3\xA9lan", "\xC3\xA9lan"},
      {"invalid UTF-8", "\xE9", "\xE9"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(capitaliseFirstLetter(row.input), row.want);
  }
}

// Whole names and names in parts are both checked against these rows. Many sit around multiples of
// 8 because the writer takes 8 bytes a step: in abcdefg_hijklmn_opqrstu_ each word ends in "_".
constexpr Row kGolangNames[] = {
    {"snake case", "street_address", "Streetaddress"},
    {"leading underscore", "_id", "Id"},
    {"only underscores", "__", ""},
    {"capitals kept", "Zip_Code", "ZipCode"},
    {"digit first", "2nd_line", "2ndline"},
    {"hyphen", "first-name", "First-name"},
    {"space", "first name", "First name"},
    {"dot", "a.b", "A.b"},
    {"slash", "a/b", "A/b"},
    {"acronym", "ID", "ID"},
    {"empty", "", ""},
    {"underscore before the first letter", "__x", "X"},
    {"long snake case", "a_property_name_well_past_thirty_two_bytes",
     "Apropertynamewellpastthirtytwobytes"},
    {"long without underscores", "aPropertyNameWellPastThirtyTwoBytes",
     "APropertyNameWellPastThirtyTwoBytes"},
    {"long, left as it is", "APropertyNameWellPastThirtyTwoBytes",
     "APropertyNameWellPastThirtyTwoBytes"},
    {"long, one underscore at the end", "aPropertyNameWellPastThirtyTwoBytes_",
     "APropertyNameWellPastThirtyTwoBytes"},
    {"long, one underscore inside", "aPropertyNameWell_PastThirtyTwoBytes",
     "APropertyNameWellPastThirtyTwoBytes"},
    {"eight bytes", "postcode", "Postcode"},
    {"underscores at the ends of 8-byte words", "abcdefg_hijklmn_opqrstu_",
     "Abcdefghijklmnopqrstu"},
    {"an underscore in every word", "a_b_c_d_e_f_g_h_i_j", "Abcdefghij"},
    {"a word of underscores before the first letter", "________xy_z", "Xyz"},
    {"nine bytes, the underscore last", "postcode_", "Postcode"},
    {"a tail with an underscore after whole words", "abcdefghij_k", "Abcdefghijk"},
};

TEST(Naming, GolangNameDropsUnderscoresAndCapitalises) {
  for (const Row& row : kGolangNames) {
    SCOPED_TRACE(row.name);
    const std::string got = getGolangName(row.input);
    EXPECT_EQ(got, row.want);
    EXPECT_EQ(getGolangName(got), got) << "a Go name maps to itself";
    std::string room(row.input.size() + 8, '#');
    EXPECT_EQ(room.substr(0, writeGolangName(row.input, room.data())), row.want);
    // Only bytes beyond the input's size are checked, since the writer may leave scraps within it:
    // Zip_Code is stored as one word, then Code is copied over _Cod, and the room reads ZipCodee
    // with a length of 7.
    EXPECT_EQ(room.substr(row.input.size()), "########") << "written past the room";
  }
}

// A count of 1 goes through writeStructName, while larger counts remove each #/ first and walk
// back over the separators. Rows that repeat a reference with 1 and 2 hold the two to one reading:
// a##// leaves the segment a# and an empty one, so 1 gives Root and 2 gives A#.
TEST(Naming, StructNameFromTheLastSegments) {
  struct CountRow {
    std::string_view name, reference;
    int n;
    std::string_view want;
  };
  static constexpr CountRow kRows[] = {
      {"root without id", "#/", 1, "Root"},
      {"root id", "#/person", 1, "Person"},
      {"id with a slash", "#/schemas/person.json", 1, "Person.json"},
      {"id ending in a slash", "#/schemas/", 1, "Root"},
      {"definition", "#/definitions/address", 1, "Address"},
      {"property", "#/properties/street_address", 1, "Streetaddress"},
      {"nested definition", "#/definitions/properties/ext", 1, "Ext"},
      {"nested property", "#/properties/properties/geo", 1, "Geo"},
      {"hyphen", "#/definitions/first-name", 1, "First-name"},
      {"digit first", "#/definitions/2nd_line", 1, "2ndline"},
      {"empty entry name", "#/definitions/", 1, "Root"},
      {"name of underscores", "#/definitions/_", 1, "Root"},
      {"slash in the name", "#/definitions/x/y", 1, "Y"},
      {"inner hash slash removed", "#/definitions/a#/b", 1, "Ab"},
      {"single scan", "#/definitions/a##//", 1, "Root"},
      {"hash kept", "#/#foo", 1, "#foo"},
      {"hash underscore slash is no pair", "#/a#_/b", 1, "B"},
      {"two segments", "#/definitions/address", 2, "DefinitionsAddress"},
      {"two segments, last empty", "#/definitions/", 2, "Definitions"},
      {"two segments, underscores", "#/a_b/c_d", 2, "AbCd"},
      {"two segments, inner pair removed", "#/definitions/a#/b", 2, "DefinitionsAb"},
      {"two segments, single scan", "#/definitions/a##//", 2, "A#"},
      {"no segments", "#/definitions/address", 0, "Root"},
      {"no segments of the root path", "#/", 0, "Root"},
  };
  for (const CountRow& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(getStructName(row.reference, row.n), row.want);
  }
}

// writeStructName gets the last part of a type path, or a whole reference, and writes into room
// of the reference's size alone.
TEST(Naming, WriteStructNameNamesTheLastSegmentWithinTheRoom) {
  // In x#/y/z#/w, the X already written is dropped at the slash after y, and the name is built
  // anew as Zw. In _#/b the first run writes nothing, so the length is still 0 and b gets
  // upper-cased.
  static constexpr Row kRows[] = {
      {"empty", "", "Root"},
      {"plain name", "address", "Address"},
      {"underscores dropped", "street_address", "Streetaddress"},
      {"only an underscore", "_", "Root"},
      {"underscores around a letter", "__a__", "A"},
      {"leading slash", "/x", "X"},
      {"trailing slash", "definitions/", "Root"},
      {"last segment only", "a/b_c", "Bc"},
      {"lone hash kept", "#", "#"},
      {"trailing hash kept", "x#", "X#"},
      {"leading pair removed", "#/x", "X"},
      {"inner pair joins the runs", "a#/b", "Ab"},
      {"underscores beside a removed pair", "a_#/_b", "Ab"},
      {"an empty first run leaves the upper-casing to the next", "_#/b", "B"},
      {"pairs one after another", "a#/#/b", "Ab"},
      {"hash before a pair kept", "a##/b", "A#b"},
      {"single scan: the slash after a removed pair survives", "a##//", "Root"},
      {"single scan, then a segment", "#/#//#", "#"},
      {"hash underscore slash is no pair", "#_/b", "B"},
      {"runs of the last segment only", "x#/y/z#/w", "Zw"},
      {"pair at the end", "a#/", "A"},
      {"nothing but underscores and a pair", "_#/_", "Root"},
      {"whole reference", "#/definitions/a#/b", "Ab"},
      {"whole reference, property of underscores", "#/properties/__", "Root"},
      {"long runs", "a_property_name#/well_past_thirty_two_bytes",
       "Apropertynamewellpastthirtytwobytes"},
      {"long run after an empty one", "________#/abcdefghijklmnop_q", "Abcdefghijklmnopq"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // The tail shows a write beyond the reference's size. The empty reference has no room at all,
    // yet its name is Root, so that name has to come as a view of kRootName and not through
    // `room`.
    std::string room = std::string(row.input.size(), '#') + "~~~~~~~~";
    EXPECT_EQ(writeStructName(row.input, room.data()), row.want);
    EXPECT_EQ(room.substr(row.input.size()), "~~~~~~~~") << "written past the room";
    EXPECT_EQ(getStructName(row.input, 1), row.want);
  }
}

// A Go name written in parts of at most `limit` bytes, each part from where the one before
// stopped, the room of each part `limit` bytes; fails the test on a part that writes past it or
// stops short before the key's end.
std::string nameInParts(std::string_view key, std::size_t limit) {
  std::string joined;
  for (std::size_t at = 0; at < key.size();) {
    std::vector<char> room(limit + 8, '~');
    // `joined` is empty until a byte has been written, so the upper-casing falls on the first byte
    // of the whole name and not on that of each part.
    const GoNamePart part = writeGoNamePart(key, at, limit, joined.empty(), room.data());
    EXPECT_LE(part.Length, limit);
    EXPECT_EQ(std::string_view(room.data() + limit, 8), "~~~~~~~~") << "written past the room";
    // With postcode_ and a limit of 8, the first part fills its room and stops at offset 8, before
    // the "_"; the second writes nothing and reaches 9. A short part is right only there, at the
    // key's end.
    if (part.Length < limit) {
      EXPECT_EQ(part.Next, key.size()) << "stopped short at " << at;
    }
    // The loop moves on by Next alone, so each call has to take a byte of the key, which needs a
    // `limit` of at least 1.
    EXPECT_GT(part.Next, at) << "no progress";
    joined.append(room.data(), part.Length);
    at = part.Next;
  }
  return joined;
}

TEST(Naming, GoNameInPartsJoinsToTheWholeName) {
  // Limits below 8 have no room for a whole word and go byte by byte; 8 holds exactly one. Above
  // 8, a part with room for the rest of the key takes the path without room checks, and 64 is more
  // than the longest key here, so it gives the name in one call.
  static constexpr std::size_t kLimits[] = {1, 2, 7, 8, 9, 16, 64};
  for (const Row& row : kGolangNames) {
    for (const std::size_t limit : kLimits) {
      SCOPED_TRACE(std::string(row.name) + ", parts of " + std::to_string(limit));
      EXPECT_EQ(nameInParts(row.input, limit), row.want);
    }
  }
}

// Keys of 0 to 40 bytes with "_" at the edges of their 8-byte words, at the ends, in runs and
// everywhere, against the name that dropping each "_" and upper-casing the first byte gives; the
// key is copied to a block of its exact size, so that a read past it shows under AddressSanitizer.
TEST(Naming, GoNameOfEveryLengthAndUnderscorePlace) {
  // A plain model of the rule that shares no code with the writer; 32 is the distance from "A" to
  // "a" in ASCII.
  const auto plainName = [](std::string key) {
    std::erase(key, '_');
    if (!key.empty() && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 32);
    return key;
  };
  // At 3 no whole word fits, at 8 exactly one does. With 12 letters and a limit of 12, bytes 0 to
  // 7 are stored first, then bytes 4 to 11, so 4 to 7 are written twice.
  static constexpr std::size_t kLimits[] = {3, 8, 12};  // 12: parts that end in an overlap
  // Whether byte i of a key of n bytes is "_".
  using Place = bool (*)(std::size_t i, std::size_t n);
  // The places aim at the word steps: a "_" closing or opening each word, runs that cross from one
  // word into the next, and stretches of nine, one more than a word. A word that starts with "_"
  // keeps nothing and moves the reader on by a single byte.
  static constexpr Place kPlaces[] = {
      [](std::size_t, std::size_t) { return false; },
      [](std::size_t i, std::size_t) { return i % 8 == 7; },
      [](std::size_t i, std::size_t) { return i % 8 == 0; },
      [](std::size_t i, std::size_t n) { return i + 1 == n; },
      [](std::size_t i, std::size_t) { return i < 9; },
      [](std::size_t i, std::size_t n) { return i + 9 >= n; },
      [](std::size_t i, std::size_t) { return i % 2 == 1; },
      [](std::size_t i, std::size_t) { return i % 16 >= 6 && i % 16 < 10; },
      [](std::size_t, std::size_t) { return true; },
  };
  for (std::size_t n = 0; n <= 40; ++n) {
    for (const Place underscore : kPlaces) {
      std::string text;
      for (std::size_t i = 0; i < n; ++i) {
        // The literal has 40 characters, one for each index the longest key uses, so it must grow
        // with the loop's bound. All differ, so a byte copied to the wrong place shows.
        text += underscore(i, n) ? '_' : "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"[i];
      }
      SCOPED_TRACE("\"" + text + "\"");
      const std::vector<char> exact(text.begin(), text.end());
      const std::string_view key(exact.data(), exact.size());
      const std::string want = plainName(text);
      std::vector<char> room(n + 8, '~');
      ASSERT_EQ(std::string_view(room.data(), writeGolangName(key, room.data())), want);
      EXPECT_EQ(std::string_view(room.data() + n, 8), "~~~~~~~~") << "written past the room";
      for (const std::size_t limit : kLimits) EXPECT_EQ(nameInParts(key, limit), want);
    }
  }
}

}  // namespace
}  // namespace gostruct
