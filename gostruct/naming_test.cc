// The naming rules: upper-casing, Go names and struct names from type paths.
#include "gostruct/naming.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace gostruct {
namespace {

struct Row {
  std::string_view name, input, want;
};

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
    EXPECT_EQ(room.substr(row.input.size()), "########") << "written past the room";
  }
}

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

// The struct model names a type path from its last part alone; that holds because "#/" can stand
// in the container part only at its start.
TEST(Naming, StructNameOfATypePathDependsOnItsNameAlone) {
  static constexpr std::string_view kContainers[] = {"#", "#/definitions", "#/properties",
                                                     "#/definitions/properties/definitions"};
  static constexpr std::string_view kNames[] = {
      "", "address", "/x", "#/x", "x#", "#", "a##//", "_", "a/b_c", "definitions/", "#/#//#"};
  for (std::string_view container : kContainers) {
    for (std::string_view name : kNames) {
      const std::string path = std::string(container) + "/" + std::string(name);
      SCOPED_TRACE(path);
      std::string out(name.size(), '\0');
      EXPECT_EQ(writeStructName(name, out.data()), getStructName(path, 1));
    }
  }
}

}  // namespace
}  // namespace gostruct
