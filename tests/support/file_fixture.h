// The fixture of the unit tests that read files: a scratch folder of the test's own, and files
// written into it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/scratch_dir.h"

namespace schemastruct_test {

class FileFixture : public ::testing::Test {
 protected:
  explicit FileFixture(std::string_view prefix) : scratch_(prefix), dir_(scratch_.path()) {}

  void SetUp() override { ASSERT_NE(dir_, ""); }

  // Writes `content` to the file `name` in the folder and returns its path.
  std::string write(const std::string& name, const std::string& content) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  const ScratchDir scratch_;
  const std::string dir_;
};

}  // namespace schemastruct_test
