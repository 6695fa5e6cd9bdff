// A native process has no host that reads its failures other than from its message.
#include "platform/platform.h"

namespace platform {

void noteFailure(const FailureNote&) {}

}  // namespace platform
