// bcryptprimitives.dll for wine 8.0 (Debian 12), which lacks it: every Windows since 8 has it, and
// Go programs since Go 1.24 take their random bytes from its ProcessPrng and stop at start-up
// without it. This one draws them from bcrypt.dll, which wine has. ci_go_dist.sh builds it with
// mingw-w64 and puts it into the system folder of its own wine prefix; nothing else uses it.
#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>

__declspec(dllexport) BOOL WINAPI ProcessPrng(PBYTE data, SIZE_T size) {
  // BCryptGenRandom takes a 32-bit length, so a larger request goes in parts. ProcessPrng
  // itself never fails.
  while (size > 0) {
    const ULONG part = size > 0x40000000 ? 0x40000000 : (ULONG)size;
    if (!BCRYPT_SUCCESS(BCryptGenRandom(NULL, data, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
      RaiseFailFastException(NULL, NULL, 0);
    }
    data += part;
    size -= part;
  }
  return TRUE;
}
