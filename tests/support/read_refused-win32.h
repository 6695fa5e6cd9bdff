// Test code: a file Windows refuses to read. Its read-only attribute refuses writing only; an
// access list that grants no reading refuses every reader.
#pragma once

#include <string>

namespace schemastruct_test {

// While it lives, the file at `path` has an access list that grants no one reading, and everyone
// writing when `writable`; the file's own list comes back when it goes. Under wine the list
// becomes the file's permission bits, which root reads past, as on Linux.
class ReadRefused {
 public:
  ReadRefused(const std::string& path, bool writable);
  ~ReadRefused();
  ReadRefused(const ReadRefused&) = delete;
  ReadRefused& operator=(const ReadRefused&) = delete;

  // Why the file can still be read here, or the empty text when it is refused.
  const std::string& whyNot() const { return whyNot_; }

 private:
  void* file_;       // opened to change its list back, before the list could refuse the opening
  std::string own_;  // the file's own security descriptor, as GetKernelObjectSecurity gave it
  std::string whyNot_;
};

}  // namespace schemastruct_test
