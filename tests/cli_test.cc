// Runs the built schemastruct binary and checks standard output, standard error, exit status and
// the files it leaves.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include "tests/support/read_refused-win32.h"
#endif
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"

namespace schemastruct_test {
namespace {

// Starts the tool as a separate process and compares the two streams and the exit status together
// as one RunResult, in the order standard output, standard error, status. A table row gets a
// ScratchDir of its own, so files of one row cannot reach the next. The usual path is to write
// in.json there, start the tool through runTool, compare the result, then look at the files that
// are left. Status 2 stands for help and option errors, 1 for a failed read, parse, generation or
// write, and 0 for success.
const std::string kBinary = SCHEMASTRUCT_BINARY;
const std::string kSourceDir = SCHEMASTRUCT_SOURCE_DIR;

// Compared byte for byte, including the tab behind the four spaces and the final line feed. Its
// first line holds the invocation name, which two tests exchange for another, so "Usage of
// schemastruct" must stay at the very start.
constexpr std::string_view kUsage =
    "Usage of schemastruct:\n"
    "  -i string\n"
    "    \tThe input JSON Schema file.\n"
    "  -o string\n"
    "    \tThe output file for the schema.\n"
    "  -p string\n"
    "    \tThe package that the structs are created in. (default \"main\")\n";

// The two spaces at the end of these prefixes are part of the expected text: the description
// follows directly, as in "error  open : no such file or directory".
constexpr std::string_view kReadFailure = "Failed to read the input file with error  ";
constexpr std::string_view kParseFailure = "Failed to parse the input JSON schema with error  ";
constexpr std::string_view kGenerateFailure = "Failed to generate the Go source with error  ";
// Unlike the three prefixes above, this is a complete message with its line feed, and that changes
// what cutAfterPrefix does with it in the test Failures.
constexpr std::string_view kNoSchemaKey =
    "Failed to parse the input JSON schema with error  JSON schema must have a $schema key\n";

std::string exampleSchema() { return readFile(kSourceDir + "/examples/person.schema.json"); }
// The expected output for the example with the default package. Callers rely on its first line
// being "package main": one replaces those 12 bytes, another cuts the text at the first line feed.
std::string exampleGo() { return readFile(kSourceDir + "/tests/cases/person.go"); }

// The standard library has no operator+ for two string views, so the first is copied into a string
// and the second appended.
std::string concat(std::string_view a, std::string_view b) {
  std::string text(a);
  text += b;
  return text;
}

// Runs the tool as "schemastruct" inside `dir`; every "$D" in an argument becomes the path of
// `dir`.
RunResult runTool(const ScratchDir& dir, const std::vector<std::string>& args,
                  RunOptions options = {}) {
  // The first element is the name that the tool shows in its usage text. It is independent of
  // kBinary, the program that is really started, so kUsage holds wherever the binary was built.
  std::vector<std::string> argv{"schemastruct"};
  for (const std::string& arg : args) argv.push_back(expandDir(arg, dir.path()));
  // Relative names such as in.json only resolve because the tool starts in the scratch directory.
  // A directory that the caller has set is kept.
  if (options.Directory.empty()) options.Directory = dir.path();
  return runProgram(kBinary, argv, options);
}

// Cuts a one-line message that starts with `prefix` to `prefix` + "...\n", so that a row fixes the
// settled start of a message and leaves the free description behind it open. Anything else is
// returned whole, so a mismatch shows the full text.
std::string cutAfterPrefix(const std::string& message, std::string_view prefix) {
  // The first line feed must also be the last byte, which proves that the message is a single
  // line. With the prefix "E: ", "E: bad\n" becomes "E: ...\n", while "E: bad\nmore\n" and "E:
  // bad" without a line feed come back whole and fail the comparison.
  if (message.starts_with(prefix) && message.find('\n') == message.size() - 1) {
    return concat(prefix, "...\n");
  }
  return message;
}

// Options are checked before any file is touched. The last row shows this: its input and its -o
// are good, yet the directory listing must still hold in.json alone, with no out.go.
TEST(CommandLine, HelpAndOptionErrorsEndWithStatusTwo) {
  struct Row {
    std::string_view name;
    std::vector<std::string> args;
    std::string wantStderr;
  };
  // Shared by the rows for "-x" and "--x=1": the message gives the option with one dash and
  // without its value, however it was typed.
  const std::string misspelt = concat("flag provided but not defined: -x\n", kUsage);
  const Row kRows[] = {
      {"-h", {"-h"}, std::string(kUsage)},
      {"--help", {"--help"}, std::string(kUsage)},
      {"help with a value", {"-help=yes"}, std::string(kUsage)},
      {"undefined option", {"-x"}, misspelt},
      {"undefined option with a value", {"--x=1"}, misspelt},
      {"option names keep their case",
       {"-I", "in.json"},
       concat("flag provided but not defined: -I\n", kUsage)},
      {"value missing", {"-i"}, concat("flag needs an argument: -i\n", kUsage)},
      {"three dashes", {"---i"}, concat("bad flag syntax: ---i\n", kUsage)},
      {"error after a good input", {"-i", "in.json", "-o", "out.go", "-x"}, misspelt},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), exampleSchema()));
    EXPECT_EQ(runTool(dir, row.args), (RunResult{"", row.wantStderr, 2}));
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"in.json"});
  }
}

// The name is taken from the first argument as it stands, with its directory and its space; it is
// neither shortened to "tool" nor quoted.
TEST(CommandLine, UsageShowsTheInvocationNameVerbatim) {
  std::string want(kUsage);
  want.replace(0, std::string_view("Usage of schemastruct").size(), "Usage of ./some dir/tool");
  EXPECT_EQ(runProgram(kBinary, {"./some dir/tool", "-h"}), (RunResult{"", want, 2}));
}

// With no -i, or an empty one, the tool still tries to open the empty path, which gives "open : "
// with nothing between the words. A directory as input is reported under "read", not "open",
// whereas a directory given to -o in CreateFailuresCreateNothing is reported under "open".
TEST(CommandLine, ReadFailuresNameTheOperationAndThePath) {
  struct Row {
    std::string_view name;
    std::vector<std::string> args;
    std::string_view wantError;
  };
  static const Row kRows[] = {
      {"no arguments", {}, "open : no such file or directory"},
      {"empty -i", {"-i="}, "open : no such file or directory"},
      {"missing file",
       {"-i", "$D/missing.json"},
       "open $D/missing.json: no such file or directory"},
      {"relative path as given",
       {"-i", "./missing.json"},
       "open ./missing.json: no such file or directory"},
      {"a directory", {"-i", "$D"}, "read $D: is a directory"},
      {"scanning stops at a non-option",
       {"in.json", "-i", "in.json"},
       "open : no such file or directory"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), exampleSchema()));
    // The expected text goes through the same expandDir as the arguments, so "$D" stands for the
    // same path on both sides, while "./missing.json" must come back exactly as typed.
    const std::string want = concat(kReadFailure, expandDir(row.wantError, dir.path())) + "\n";
    EXPECT_EQ(runTool(dir, row.args), (RunResult{"", want, 1}));
  }
}

// The rows with "-x" at the end succeed only because scanning has already stopped, at "--" or at
// "extra"; the same "-x" directly behind the options gives status 2 in the first test. In "last -i
// wins", opening missing.json would end the run with status 1.
TEST(CommandLine, LaterOptionsWinAndArgumentsAfterTheOptionsAreIgnored) {
  struct Row {
    std::string_view name;
    std::vector<std::string> args;
  };
  static const Row kRows[] = {
      {"value behind =", {"-i=in.json"}},
      {"two dashes", {"--i", "in.json"}},
      {"last -i wins", {"-i", "missing.json", "-i", "in.json"}},
      {"after --", {"-i", "in.json", "--", "-x"}},
      {"after a non-option", {"-i", "in.json", "extra", "-x"}},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), exampleSchema()));
    EXPECT_EQ(runTool(dir, row.args), (RunResult{exampleGo(), "", 0}));
  }
}

// The rows also fix which error wins when an input has several. Bad syntax beats an earlier type
// error: in the row with "id":5 the wrong type comes first, but the stray x at column 23 is
// reported. A type error in turn beats the missing $schema, as the title row shows.
TEST(ParseFailure, MessagesGiveThePositionOrTheReason) {
  struct Row {
    std::string_view name;
    std::string_view input;
    std::string_view want;  // the whole error text, or its start when `whole` is false
    bool whole;
  };
  // Lines and columns count from 1, and columns count bytes. An end of input is reported one past
  // the last byte: the 11 bytes of the "cut short" row give column 12. In "columns count bytes"
  // the accented letter fills columns 3 and 4, so the 1 stands at column 7, not 6. A carriage
  // return does not start a line, so the second line of that row begins behind the line feed and
  // its 1 is at column 5.
  static constexpr Row kRows[] = {
      {"empty file", "", "syntax error at line 1, column 1: ", false},
      {"whitespace only", " \n ", "syntax error at line 2, column 2: ", false},
      {"cut short", R"({"$schema":)", "syntax error at line 1, column 12: ", false},
      {"missing colon", "{\n  \"$schema\" \"x\"}", "syntax error at line 2, column 13: ", false},
      {"columns count bytes", "{\"\xc3\xa9\" 1}", "syntax error at line 1, column 7: ", false},
      {"a carriage return ends no line", "{\r\n\"a\" 1}",
       "syntax error at line 2, column 5: ", false},
      {"a Ctrl-Z byte ends nothing", "{\"$schema\":\"x\"}\x1a",
       "syntax error at line 1, column 16: ", false},
      {"text after the value", R"({"$schema":"x"} x)",
       "syntax error at line 1, column 17: ", false},
      {"byte-order mark", "\xef\xbb\xbf{\"$schema\":\"x\"}",
       "syntax error at line 1, column 1: ", false},
      {"syntax error after a type error", R"({"id":5,"$schema":"x" x})",
       "syntax error at line 1, column 23: ", false},
      {"number for a text", R"({"$schema":"x","id":5})",
       "type error: cannot read a JSON number into a text", false},
      {"array for the root", "[]", "type error: cannot read a JSON array into the root", false},
      {"string for a map", R"({"$schema":"x","properties":"a"})",
       "type error: cannot read a JSON string into a map", false},
      {"number for a schema", R"({"$schema":"x","properties":{"a":1}})",
       "type error: cannot read a JSON number into a schema", false},
      {"type error before a missing $schema", R"({"title":true})",
       "type error: cannot read a JSON boolean into a text", false},
      {"no $schema", R"({"id":"person","properties":{"a":{"type":"string"}}})",
       "JSON schema must have a $schema key", true},
      {"empty $schema", R"({"$schema":""})", "JSON schema must have a $schema key", true},
      {"null $schema", R"({"$schema":null})", "JSON schema must have a $schema key", true},
      {"$schema only below the top", R"({"properties":{"a":{"$schema":"x"}}})",
       "JSON schema must have a $schema key", true},
      {"top-level null", "null", "JSON schema must have a $schema key", true},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), row.input));
    RunResult got = runTool(dir, {"-i", "in.json"});
    const std::string want = concat(kParseFailure, row.want);
    // Fixed messages are compared to the last byte. For the others only the start is settled, so
    // the output is first cut to that start, and the expected text gets the same "...\n" ending.
    if (row.whole) {
      EXPECT_EQ(got, (RunResult{"", want + "\n", 1}));
    } else {
      got.Stderr = cutAfterPrefix(got.Stderr, want);
      EXPECT_EQ(got, (RunResult{"", want + "...\n", 1}));
    }
  }
}

// The wording is left open, but the line must contain both "null" and the key, so that a user can
// find the entry in a large schema. The first row has a good property beside the null one, and the
// error must name "gone".
TEST(ParseFailure, NullEntriesAreRefusedWithTheirKey) {
  struct Row {
    std::string_view name;
    std::string_view input;
  };
  static constexpr Row kRows[] = {
      {"property", R"({"$schema":"x","properties":{"kept":{"type":"string"},"gone":null}})"},
      {"definition", R"({"$schema":"x","definitions":{"gone":null},"properties":{"a":{}}})"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), row.input));
    const RunResult got = runTool(dir, {"-i", "in.json"});
    EXPECT_EQ(got.Status, 1);
    EXPECT_EQ(got.Stdout, "");
    // Compared after cutting, so this fails on a wrong start as well as on a message of more than
    // one line. The two searches below use the uncut text.
    EXPECT_EQ(cutAfterPrefix(got.Stderr, kParseFailure), concat(kParseFailure, "...\n"));
    EXPECT_NE(got.Stderr.find("null"), std::string::npos) << got.Stderr;
    EXPECT_NE(got.Stderr.find("gone"), std::string::npos) << got.Stderr;
  }
}

TEST(Output, TheExampleGoesToStandardOutput) {
  struct Row {
    std::string_view name;
    std::vector<std::string> args;
    std::string_view package;
  };
  static const Row kRows[] = {
      {"defaults", {"-i", "in.json"}, "main"},
      {"-p models", {"-i", "in.json", "-p", "models"}, "models"},
      {"empty -o is standard output", {"-o=", "-i", "in.json", "-p=models"}, "models"},
      {"last -p wins", {"-p", "first", "-i", "in.json", "--p", "second"}, "second"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), exampleSchema()));
    std::string want = exampleGo();
    // Only the 12 bytes of "package main" are exchanged, so everything behind the package name
    // must be identical for each value of -p.
    want.replace(0, std::string_view("package main").size(), concat("package ", row.package));
    EXPECT_EQ(runTool(dir, row.args), (RunResult{want, "", 0}));
    // An empty -o must not create a file, whatever its name; the input has to be the only entry.
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"in.json"});
  }
}

// The package name is written without a check or any formatting: an empty one leaves "package "
// with its trailing space, and "%v" comes out as typed. A definition without properties yields no
// struct.
TEST(Output, SchemasWithoutStructsGiveOnlyThePackageClause) {
  struct Row {
    std::string_view name;
    std::string_view input;
    std::vector<std::string> args;
    std::string_view want;
  };
  static const Row kRows[] = {
      {"no properties", R"({"$schema":"x","type":"object"})", {}, "package main\n"},
      {"empty properties", R"({"$schema":"x","properties":{}})", {}, "package main\n"},
      {"definitions without properties",
       R"({"$schema":"x","definitions":{"a":{"type":"string"}}})",
       {},
       "package main\n"},
      {"empty -p", R"({"$schema":"x"})", {"-p", ""}, "package \n"},
      {"-p written unchanged", R"({"$schema":"x"})", {"-p", "my %v pkg"}, "package my %v pkg\n"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), row.input));
    std::vector<std::string> args{"-i", "in.json"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    EXPECT_EQ(runTool(dir, args), (RunResult{std::string(row.want), "", 0}));
  }
}

TEST(Output, UnusualNamesAndTypeTextsAreWrittenUnchanged) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir.file("in.json"), R"({"$schema": "x", "properties": {
    "first-name": {},
    "a.b": {"type": "string"},
    "2nd": {"type": "null"},
    "h\u00e9llo_w": {"type": "Integer"},
    "pct%s": {"type": "integer"}
  }})"));
  constexpr std::string_view kWant =
      "package main\n"
      "\n"
      "type Root struct {\n"
      "  2nd nil `json:\"2nd,omitempty\"`\n"
      "  A.b string `json:\"a.b,omitempty\"`\n"
      "  First-name undefined `json:\"first-name,omitempty\"`\n"
      "  H\xc3\xa9llow undefined `json:\"h\xc3\xa9llo_w,omitempty\"`\n"
      "  Pct%s int `json:\"pct%s,omitempty\"`\n"
      "}\n";
  EXPECT_EQ(runTool(dir, {"-i", "in.json"}), (RunResult{std::string(kWant), "", 0}));
}

// Windows passes arguments as UTF-16, which the tool works with as UTF-8, an unpaired surrogate as
// its three-byte form; on POSIX the bytes pass as they are. Either way the bytes come back alike.
TEST(CommandLine, ArgumentsThatAreNotASCIIComeThroughUnchanged) {
  struct Row {
    std::string_view name;
    std::vector<std::string> argv;
    RunResult want;  // "$G" in Stdout stands for the example's text after its package name
    std::vector<std::string> wantFiles;
  };
  // Split in two because a hex escape takes every hex digit that follows: written in one piece,
  // the "e" of "es" would be read as part of \xa9.
  const std::string input =
      "donn\xc3\xa9"
      "es.json";
  // The bytes ED A0 80 are the three-byte form of D800, a high surrogate, and ED B0 80 that of
  // DC00, a low one, so both halves are tried alone. The emoji F0 9F 98 80 is U+1F600, which takes
  // a proper pair in UTF-16. In the last row, substr(21) drops "Usage of schemastruct", 9 + 12
  // bytes, and keeps the rest from the colon on.
  const Row kRows[] = {
      {"a path and a package name with accents",
       {"schemastruct", "-i", input, "-p", "p\xc3\xa2quet"},
       {"package p\xc3\xa2quet$G", "", 0},
       {input}},
      {"an output file name beyond the Basic Multilingual Plane",
       {"schemastruct", "-i", "$D/" + input, "-o", "\xf0\x9f\x98\x80.go"},
       {"", "", 0},
       {input, "\xf0\x9f\x98\x80.go"}},
      {"an unpaired surrogate in a missing path",
       {"schemastruct", "-i", "\xed\xa0\x80.json"},
       {"", concat(kReadFailure, "open \xed\xa0\x80.json: no such file or directory\n"), 1},
       {input}},
      {"an unpaired surrogate in the package name",
       {"schemastruct", "-i", input, "-p", "\xed\xb0\x80x"},
       {"package \xed\xb0\x80x$G", "", 0},
       {input}},
      {"the invocation name",
       {"outil-\xc3\xa9", "-h"},
       {"", concat("Usage of outil-\xc3\xa9", std::string_view(kUsage).substr(21)), 2},
       {input}},
  };
  const std::string example = exampleGo();
  // Starts with the line feed that ends the package line, so that "package name" followed by "$G"
  // gives a complete first line.
  const std::string body = example.substr(example.find('\n'));
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file(input), exampleSchema()));
    std::vector<std::string> argv;
    // runTool always passes "schemastruct" as the first argument, and one row needs another, so
    // the expansion and the directory are set up here by hand.
    for (const std::string& arg : row.argv) argv.push_back(expandDir(arg, dir.path()));
    RunOptions options;
    options.Directory = dir.path();
    RunResult want = row.want;
    if (want.Stdout.ends_with("$G")) want.Stdout.replace(want.Stdout.size() - 2, 2, body);
    EXPECT_EQ(runProgram(kBinary, argv, options), want);
    EXPECT_EQ(listDir(dir.path()), row.wantFiles);
    // A second expected file is the output of -o. A new row must therefore list the input first
    // and the output second, in the order in which listDir returns them.
    if (row.wantFiles.size() > 1) {
      EXPECT_EQ(readFile(dir.file(row.wantFiles[1])), example);
    }
  }
}

// The 5000 bytes catch a write over old content that is not cut first, and mode 0600 shows that an
// existing file is reused with its mode, not replaced. The last row names one file as input and
// output, which works only if the whole input is read before the output is opened and cut.
TEST(OutputFile, TheFileHoldsTheTextAndStandardOutputStaysEmpty) {
  struct Row {
    std::string_view name;
    std::string_view outName;
    std::optional<FileState> before;
    unsigned wantMode;
  };
  const Row kRows[] = {
      {"new file", "out.go", std::nullopt, 0644},
      {"longer file is cut", "out.go", FileState{true, std::string(5000, 'x'), 0600}, 0600},
      {"the input file itself", "in.json", std::nullopt, 0644},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), exampleSchema()));
    const std::string out = dir.file(row.outName);
    if (row.before) {
      ASSERT_TRUE(writeFile(out, row.before->Bytes, row.before->Mode));
    }
    EXPECT_EQ(runTool(dir, {"-i", "$D/in.json", "-o", out}), (RunResult{"", "", 0}));
    EXPECT_EQ(readFileState(out), (FileState{true, exampleGo(), row.wantMode}));
  }
}

// The failure comes from opening the output, after the input was read and generated successfully,
// and still gives status 1 with nothing on standard output.
TEST(OutputFile, CreateFailuresCreateNothing) {
  struct Row {
    std::string_view name;
    std::string_view out;
    std::string_view wantError;
  };
  static constexpr Row kRows[] = {
      {"missing directory", "$D/missing/out.go",
       "open $D/missing/out.go: no such file or directory"},
      {"relative path as given", "missing/out.go",
       "open missing/out.go: no such file or directory"},
      {"a directory", "$D", "open $D: is a directory"},
      {"below a file", "in.json/out.go", "open in.json/out.go: not a directory"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), exampleSchema()));
    const std::string want =
        concat("Error opening output file:  ", expandDir(row.wantError, dir.path())) + "\n";
    EXPECT_EQ(runTool(dir, {"-i", "in.json", "-o", std::string(row.out)}),
              (RunResult{"", want, 1}));
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"in.json"});
    // The row "below a file" uses in.json as if it were a directory, so its content is checked as
    // well as its name.
    EXPECT_EQ(readFile(dir.file("in.json")), exampleSchema());
  }
}

// The output is opened for reading and writing, so permission to write alone is not enough. The
// refusal comes from the open itself, before anything is cut, and the old text must survive.
TEST(OutputFile, AFileTheUserMayOnlyWriteIsRefused) {
#ifndef _WIN32
  if (const std::string why = whyNoUnprivilegedRun(kBinary); !why.empty()) GTEST_SKIP() << why;
#endif
  ScratchDir dir;
  // The mode is given so that the unprivileged user can read the input; otherwise the run would
  // end with a read failure before it reached the output file.
  ASSERT_TRUE(writeFile(dir.file("in.json"), exampleSchema(), 0644));
  const std::string out = dir.file("out.go");
  ASSERT_TRUE(writeFile(out, "keep me\n", 0222));
  // Declared outside the block because on Windows `refused` must go out of scope before the file
  // is read back at the end of the test.
  RunResult got;
  {
#ifdef _WIN32
    // The mode there is only the read-only attribute: the access list refuses the reading.
    const ReadRefused refused(out, true);
    if (!refused.whyNot().empty()) GTEST_SKIP() << refused.whyNot();
#endif
    // Root may open any file, so the run drops to an unprivileged user; anyone else is refused
    // by the mode bits alone.
    RunOptions options;
    options.Directory = dir.path();
    options.DropRoot = true;
    got = runProgram(kBinary, {"schemastruct", "-i", dir.file("in.json"), "-o", out}, options);
  }
  EXPECT_EQ(
      got, (RunResult{"", "Error opening output file:  open " + out + ": permission denied\n", 1}));
  EXPECT_EQ(readFileState(out), (FileState{true, "keep me\n", 0222}));
}

// Linux's device that is always full; wine shows it to Windows programs on drive Z:, which
// stands for Linux's root.
#ifdef _WIN32
const std::string kFullDevice = "Z:\\dev\\full";
#else
const std::string kFullDevice = "/dev/full";
#endif

// Opening the device succeeds and the write fails, so the message starts with "Error writing
// output", not "Error opening output file". Standard output has no path of its own and is called
// /dev/stdout on every platform.
TEST(WriteFailure, AFullDeviceIsReported) {
  if (!pathExists(kFullDevice)) {
    GTEST_SKIP() << "no device that is always full at " << kFullDevice
                 << " (Windows has none of its own)";
  }
  struct Row {
    std::string_view name;
    std::vector<std::string> args;
    std::string stdoutPath;
    std::string want;
  };
  const Row kRows[] = {
      {"-o naming the device",
       {"-o", kFullDevice},
       "",
       "Error writing output:  write " + kFullDevice + ": no space left on device\n"},
      {"standard output",
       {},
       kFullDevice,
       "Error writing output:  write /dev/stdout: no space left on device\n"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), exampleSchema()));
    std::vector<std::string> args{"-i", "in.json"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    RunOptions options;
    options.StdoutPath = row.stdoutPath;
    EXPECT_EQ(runTool(dir, args, options), (RunResult{"", std::string(row.want), 1}));
  }
}

// The output file may be opened only after reading, parsing and generating have all succeeded,
// since opening it cuts it. The rows fail at each of these stages in turn, once with an old output
// file and once with none.
TEST(Failures, LeaveTheOutputFileAsItWas) {
  struct Row {
    std::string_view name;
    std::optional<std::string_view> input;  // no input file when absent
    std::string_view want;                  // the start of the stderr line
  };
  static constexpr Row kRows[] = {
      {"read failure", std::nullopt, "Failed to read the input file with error  open in.json: "},
      {"syntax error", "{", "Failed to parse the input JSON schema with error  syntax error "},
      {"no $schema", R"({"properties":{"a":{}}})", kNoSchemaKey},
      {"injection refusal", R"({"$schema":"x","properties":{"a`b":{"type":"string"}}})",
       kGenerateFailure},
  };
  for (const Row& row : kRows) {
    for (const bool exists : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (exists ? ", file exists" : ", no file"));
      ScratchDir dir;
      if (row.input) {
        ASSERT_TRUE(writeFile(dir.file("in.json"), *row.input));
      }
      const std::string out = dir.file("out.go");
      // A default FileState stands for a missing file, so one comparison at the end covers both
      // cases: nothing changed and nothing created. Mode 0640 differs from the 0644 of a new file,
      // so a file that was deleted and made again would show.
      const FileState before = exists ? FileState{true, "keep me\n", 0640} : FileState{};
      if (exists) {
        ASSERT_TRUE(writeFile(out, before.Bytes, before.Mode));
      }
      RunResult got = runTool(dir, {"-i", "in.json", "-o", "out.go"});
      got.Stderr = cutAfterPrefix(got.Stderr, row.want);
      // For kNoSchemaKey the prefix already ends in a line feed, so both sides read "key\n...\n".
      // The match is then exact: with any text behind the prefix, its line feed would no longer be
      // the last byte, and cutAfterPrefix would return the message whole.
      EXPECT_EQ(got, (RunResult{"", concat(row.want, "...\n"), 1}));
      EXPECT_EQ(readFileState(out), before);
    }
  }
}

// A key is written twice, as a field name and inside a backquoted json tag, and each place has its
// own dangerous characters. Being a valid Go identifier is not the condition: "first-name" and
// "a.b" pass unchanged in the test of unusual names.
TEST(InjectionRefusal, NamesThatWouldChangeTheGoSourceAreRefused) {
  struct Row {
    std::string_view name;
    std::string_view input;
  };
  static constexpr Row kRows[] = {
      {"backquote", R"({"$schema":"x","properties":{"a`b":{"type":"string"}}})"},
      {"double quote", R"({"$schema":"x","properties":{"a\"b":{"type":"string"}}})"},
      {"backslash", R"({"$schema":"x","properties":{"a\\b":{"type":"string"}}})"},
      {"line feed", R"({"$schema":"x","properties":{"a\nb":{"type":"string"}}})"},
      {"zero byte", R"({"$schema":"x","properties":{"a\u0000b":{"type":"string"}}})"},
      {"delete byte", R"({"$schema":"x","properties":{"a\u007fb":{"type":"string"}}})"},
      {"semicolon in a field name", R"({"$schema":"x","properties":{"a;b":{"type":"string"}}})"},
      {"single quote in a field name", R"({"$schema":"x","properties":{"it's":{}}})"},
      {"line comment in a field name", R"({"$schema":"x","properties":{"a//b":{}}})"},
      {"block comment in a field name", R"({"$schema":"x","properties":{"a/*b":{}}})"},
      {"semicolon in a struct name", R"({"$schema":"x","id":"p;q","properties":{"a":{}}})"},
      {"line feed in a struct name", R"({"$schema":"x","id":"p\nq","properties":{"a":{}}})"},
      {"semicolon in a type text",
       R"({"$schema":"x","definitions":{"a;b":{"properties":{"c":{}}}},)"
       R"("properties":{"d":{"$ref":"#/definitions/a;b"}}})"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.json"), row.input));
    RunResult got = runTool(dir, {"-i", "in.json"});
    got.Stderr = cutAfterPrefix(got.Stderr, kGenerateFailure);
    EXPECT_EQ(got, (RunResult{"", concat(kGenerateFailure, "...\n"), 1}));
  }
}

}  // namespace
}  // namespace schemastruct_test
