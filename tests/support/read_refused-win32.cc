// Test code: access lists that refuse reading a file.
#include "tests/support/read_refused-win32.h"

#include "platform/win32.h"

namespace schemastruct_test {

// Takes read access to a file away for the life of an object, then puts the old access list back.
// The constructor opens a handle, saves the current descriptor through it, sets the new list and
// tries a read to see whether it is refused. The destructor restores the saved descriptor through
// the same handle, so file_ and own_ belong together. A step that fails leaves its reason in
// whyNot_.
ReadRefused::ReadRefused(const std::string& path, bool writable) {
  const std::wstring wide = platform::win32::widePath(path);
  // Kept open with only the right to change the list: Windows gives its owner that right, but
  // wine opens the file itself for it, which the list, once set, refuses.
  const HANDLE file = CreateFileW(wide.c_str(), READ_CONTROL | WRITE_DAC,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  file_ = file;
  if (file == INVALID_HANDLE_VALUE) {
    whyNot_ = "cannot open " + path + " to change its access list";
    return;
  }
  // The first call passes no buffer and only reports the size needed; size stays 0 when even that
  // fails.
  DWORD size = 0;
  GetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  own_.resize(size);
  if (size == 0 ||
      !GetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, own_.data(), size, &size)) {
    // Emptied so that the destructor does not write back a descriptor that was never filled.
    own_.clear();
    whyNot_ = "cannot read the access list of " + path;
    return;
  }
  alignas(DWORD) unsigned char buffer[128];
  ACL* list = reinterpret_cast<ACL*>(buffer);
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  SECURITY_DESCRIPTOR descriptor;
  // Without writable the list stays empty. An empty list that is present grants nothing, while a
  // null one would grant everyone full access.
  const bool made =
      InitializeAcl(list, sizeof buffer, ACL_REVISION) &&
      AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone) &&
      (!writable || AddAccessAllowedAce(list, ACL_REVISION, FILE_GENERIC_WRITE, everyone)) &&
      InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
      SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE) &&
      SetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, &descriptor);
  if (everyone != nullptr) FreeSid(everyone);
  if (!made) {
    whyNot_ = "cannot set an access list on " + path;
    return;
  }
  const HANDLE reader = CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (reader != INVALID_HANDLE_VALUE) {
    CloseHandle(reader);
    whyNot_ = "an access list that grants no reading refuses no reader here (wine run as root)";
  }
}

ReadRefused::~ReadRefused() {
  const HANDLE file = static_cast<HANDLE>(file_);
  // The opening failed, so there is nothing to restore or close.
  if (file == INVALID_HANDLE_VALUE) return;
  if (!own_.empty()) SetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, own_.data());
  CloseHandle(file);
}

}  // namespace schemastruct_test
