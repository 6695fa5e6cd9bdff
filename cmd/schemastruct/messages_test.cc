// Tests of the messages that no run of the tool in the tests can bring about.
#include "cmd/schemastruct/messages.h"

#include <gtest/gtest.h>

namespace schemastruct {
namespace {

// Only an input truncated while it is mapped gives this line, from the fault handler; it must
// read as the failed read that Windows reports for the same file.
TEST(Messages, AnInputThatShrankIsAFailedRead) {
  EXPECT_EQ(inputShrankLine("some dir/in.json"),
            "Failed to read the input file with error  read some dir/in.json: the file shrank "
            "while it was being read\n");
}

}  // namespace
}  // namespace schemastruct
