// Everything the tool asks of the operating system: its arguments, the input file, the output
// file and the standard streams. One implementation per platform family; the rest of the tool
// includes no system header.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"

namespace platform {

// The program's arguments in UTF-8, the first being the name it was invoked by exactly as it was
// passed. Also puts the standard streams into the state the tool writes them in, and has large
// blocks of memory given back to the system when freed.
std::span<const char* const> startProcess(int argc, char** argv);

// An open file: a descriptor or a handle, as the platform has it.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

FileHandle standardOutput();
FileHandle standardError();

// What tells one file from another, whichever path names it.
struct FileIdentity {
  std::uint64_t Volume = 0;
  std::uint64_t Index = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The bytes of an input file. On POSIX systems regular files are mapped, anything else (pipes,
// devices) is read to its end; Windows reads every file, since a mapped file cannot be cut to
// length zero while the mapping lasts. The bytes stay valid until the process ends.
struct InputFile {
  std::string_view Bytes;
  bool Mapped = false;
  FileIdentity Identity;
};

// The longest input taken, in bytes: the schema records hold offsets of 32 bits into the text.
inline constexpr std::uint64_t kMaxInputBytes = (std::uint64_t{1} << 32) - 1;

// Reads the file at `path` whole. The error text is "open PATH: reason" or "read PATH: reason";
// an input longer than kMaxInputBytes is "read PATH: file too large" (EFBIG), found before its
// bytes are mapped or read, or as soon as a pipe has given more; on Windows, a file on disk that
// ends short of the size it had when reading began gives "read PATH: " and
// base::kShrankDescription.
base::Result<InputFile> readFile(const std::string& path);

// From now on, a fault on the most recent input mapping (the file shrank under us) writes `line`
// to standard error and ends the process with status 1, instead of crashing. Nothing to do where
// nothing is mapped.
void reportInputFaultsAs(std::string line);

// Whether `path` names the file with identity `file`, through any spelling or link.
bool namesFile(const std::string& path, const FileIdentity& file);

// Creates (or truncates) the output file, writable, with the permissions a new file gets by
// default. The error text is "open PATH: reason".
base::Result<FileHandle> createOutputFile(const std::string& path);

// Writes all of `bytes`, continuing short writes and waiting while the file takes no more.
// Returns 0 or the error number of the failed call.
int writeAll(FileHandle file, std::string_view bytes);

// Closes a file made by createOutputFile. Returns 0 or the error number, which can be the first
// report of a failed write-back (network file systems, quotas).
int closeFile(FileHandle file);

// What the host that runs the tool may learn of its failure besides the message line.
struct FailureNote {
  std::string_view Kind;   // the failure's kind, a name such as "syntax"
  const std::string* Key;  // the key or name the message quotes first; null where it quotes none
  std::uint64_t Offset;    // the input byte the message points at, or base::kNoOffset
  std::uint64_t Line;      // that byte's line and column, both 1-based; 0 without a byte
  std::uint64_t Column;
};

// Keeps `note` for the host. The WebAssembly module keeps it in its memory, where its host reads
// it once the run has ended; a native process has no host to tell, and drops it.
void noteFailure(const FailureNote& note);

}  // namespace platform
