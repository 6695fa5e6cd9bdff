// Tests of the option scanner: values, help requests, option errors and the usage listing.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/schemastruct/messages.h"

namespace schemastruct {
namespace {

// Checks scanOptions by comparing its whole outcome with an expected one, mostly from a table of
// argument lists. Both sides are brought into one flat form, which `scan` fills from a real call
// and `values` or `failure` from the expectation. The usage listing is written out here instead of
// being taken from usageText, so a change of its wording must be made in this text too.
constexpr const char* kUsage =
    "Usage of prog:\n"
    "  -i string\n"
    "    \tThe input JSON Schema file.\n"
    "  -o string\n"
    "    \tThe output file for the schema.\n"
    "  -p string\n"
    "    \tThe package that the structs are created in. (default \"main\")\n";

// Holds either the three values or the error text. On an error the values stay empty, even `P`, so
// no row checks what Options holds beside an error.
struct Scanned {
  std::string I, O, P, Err;
  bool operator==(const Scanned&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a mismatch with it, so it must
// stay in the namespace of Scanned.
void PrintTo(const Scanned& s, std::ostream* os) {
  *os << "{i=\"" << s.I << "\" o=\"" << s.O << "\" p=\"" << s.P << "\" err=\"" << s.Err << "\"}";
}

// Takes the list by value because it puts the invocation name in front. That name must be the
// "prog" that kUsage shows.
Scanned scan(std::vector<const char*> args) {
  args.insert(args.begin(), "prog");
  const base::Result<Options> result = scanOptions(args);
  if (result.Err) return {"", "", "", result.Err.Text};
  return {result.Value.i, result.Value.o, result.Value.p, ""};
}

// The defaults are those of Options, so a row that gives no package also checks that "main" is
// kept.
Scanned values(std::string i, std::string o = "", std::string p = "main") {
  return {std::move(i), std::move(o), std::move(p), ""};
}

// An empty `line` stands for a help request, which yields the listing with no message line before
// it.
Scanned failure(const std::string& line) {
  return {"", "", "", line.empty() ? std::string(kUsage) : line + "\n" + kUsage};
}

TEST(ScanOptionsTest, Arguments) {
  struct Row {
    const char* Name;
    std::vector<const char*> Args;
    Scanned Want;
  };
  // Several rows come in pairs that differ only in where an argument stands. "--" right after "-i"
  // is its value, but after "a.json" it ends the scan, and the "-x" behind it raises no error.
  const Row rows[] = {
      {"no arguments", {}, values("")},
      {"all three",
       {"-i", "a.json", "-o", "out.go", "-p", "model"},
       values("a.json", "out.go", "model")},
      {"value after =", {"-i=a.json"}, values("a.json")},
      {"two dashes", {"--i", "a.json"}, values("a.json")},
      {"two dashes and =", {"--i=a.json"}, values("a.json")},
      {"last occurrence wins", {"-i", "a.json", "-i", "b.json"}, values("b.json")},
      {"cut at the first =", {"-i==a.json"}, values("=a.json")},
      {"value that looks like an option", {"-i", "-o"}, values("-o")},
      {"value --", {"-i", "--"}, values("--")},
      {"empty value after =", {"-i="}, values("")},
      {"empty value argument", {"-i", ""}, values("")},
      {"lone dash as value", {"-i", "-"}, values("-")},
      {"empty package", {"-p", ""}, values("", "", "")},
      {"non-option stops scanning", {"a.json", "-i", "b.json"}, values("")},
      {"extra argument ignored", {"-i", "a.json", "extra", "-x"}, values("a.json")},
      {"lone dash stops scanning", {"-", "-i", "b.json"}, values("")},
      {"empty argument stops scanning", {"", "-i", "b.json"}, values("")},
      {"-- stops scanning", {"-i", "a.json", "--", "-x"}, values("a.json")},

      {"-h", {"-h"}, failure("")},
      {"-help", {"-help"}, failure("")},
      {"--help", {"--help"}, failure("")},
      {"-help=yes", {"-help=yes"}, failure("")},
      {"help after values", {"-i", "a.json", "-h", "-x"}, failure("")},

      {"undefined", {"-x"}, failure("flag provided but not defined: -x")},
      {"undefined with =", {"--x=1"}, failure("flag provided but not defined: -x")},
      {"names are case-sensitive", {"-I", "a.json"}, failure("flag provided but not defined: -I")},
      {"-Help is no help", {"-Help"}, failure("flag provided but not defined: -Help")},
      {"error after a value", {"-i", "a.json", "-x"}, failure("flag provided but not defined: -x")},
      {"first error wins", {"-y", "---i"}, failure("flag provided but not defined: -y")},

      {"missing value", {"-i"}, failure("flag needs an argument: -i")},
      {"missing value, two dashes", {"-o", "x", "--p"}, failure("flag needs an argument: -p")},

      {"three dashes", {"---i"}, failure("bad flag syntax: ---i")},
      {"empty name before =", {"-=x"}, failure("bad flag syntax: -=x")},
      {"two dashes, empty name before =", {"--=x"}, failure("bad flag syntax: --=x")},
  };
  for (const Row& row : rows) {
    // Names the row in a failure's output. EXPECT_EQ does not stop the loop, so one run reports
    // every row that differs.
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(scan(row.Args), row.Want);
  }
}

// The name here has a slash and a space, to show that it is neither cut to its last part nor
// quoted.
TEST(ScanOptionsTest, UsageShowsTheInvocationNameVerbatim) {
  const char* const args[] = {"./build dir/schemastruct", "-x"};
  const base::Result<Options> result = scanOptions(args);
  EXPECT_EQ(result.Err.Text,
            "flag provided but not defined: -x\n"
            "Usage of ./build dir/schemastruct:\n"
            "  -i string\n"
            "    \tThe input JSON Schema file.\n"
            "  -o string\n"
            "    \tThe output file for the schema.\n"
            "  -p string\n"
            "    \tThe package that the structs are created in. (default \"main\")\n");
  // "Usage of " is 9 bytes long and "prog" 4, so the replacement removes just the name and leaves
  // "Usage of :" as the first line.
  EXPECT_EQ(usageText(""), std::string(kUsage).replace(9, 4, ""));
}

}  // namespace
}  // namespace schemastruct
