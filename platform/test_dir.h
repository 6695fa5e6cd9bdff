// Scratch folders for the unit tests, the same calls on every platform: std::filesystem where the
// C++ library has it, POSIX calls under WASI, whose C++ library has none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A new folder named PREFIX.NUMBER in the temporary folder (under WASI, /tmp of the file system
// the runtime gives); empty on a failure.
std::string makeTestDir(std::string_view prefix);

// Removes `path` and everything below it; links are removed, not followed.
void removeTree(const std::string& path);

// Whether `path` is a folder.
bool isDirectory(const std::string& path);

// The paths of the regular files at any depth below the folder `dir`, in name order; folders are
// entered, links to folders are not.
std::vector<std::string> filesBelow(const std::string& dir);

}  // namespace platform
