// Large files for the tests that take no disk space: a length set, no bytes written.
#pragma once

#include <cstdint>
#include <string>

namespace schemastruct_test {

// Makes `path` a file of `size` bytes that reads as zeros and holds no data on disk. Returns the
// empty text, or why the file system here cannot make one (then nothing is left at `path`).
std::string makeSparseFile(const std::string& path, std::uint64_t size);

}  // namespace schemastruct_test
