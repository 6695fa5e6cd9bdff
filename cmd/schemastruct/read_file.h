// Reading the whole input file into memory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "jsonschema/error.h"

namespace schemastruct {

// The bytes of the input file. Regular files are mapped, anything else (pipes, devices) is read
// to its end. The bytes stay valid until the process ends.
struct InputFile {
  std::string_view Bytes;
  bool Mapped = false;
  dev_t Device = 0;  // identity of the file, to tell when -o names it
  ino_t Inode = 0;
};

// Reads the file at `path` whole. The error text is "open PATH: reason" or "read PATH: reason".
jsonschema::Result<InputFile> readFile(const std::string& path);

// From now on, a fault on the most recent input mapping (the file shrank under us) writes `line`
// to standard error and ends the process with status 1, instead of crashing. Other bus errors keep
// their default action.
void reportInputFaultsAs(std::string line);

}  // namespace schemastruct
