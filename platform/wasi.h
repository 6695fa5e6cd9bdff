// What the WASI implementation files share: opening and looking up a path, through the front
// end's host directory when it preopened one, else as the path is typed.
#pragma once

#include <sys/stat.h>

#include <string>

namespace platform::wasi {

// open(path, flags) through the host directory: the descriptor, or -1 with errno set.
int openPath(const std::string& path, int flags);

// stat(path, status) through the host directory: 0, or -1 with errno set.
int statPath(const std::string& path, struct stat& status);

}  // namespace platform::wasi
