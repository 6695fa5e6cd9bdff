// The one path element that names a host path in the WebAssembly build's host directory: the
// front end that runs the module decodes it and opens the path by the host's own rules, so the
// module never interprets a path. Plain C++, built and tested everywhere.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The name of the directory the front end preopens for host paths.
inline constexpr std::string_view kHostDirectoryName = "schemastruct-host";

// `path` as one element: '%' becomes "%25" and '/' becomes "%2F"; a result of "." or ".." has
// each '.' written "%2E", as those elements would name the directory or its parent. Every other
// byte stays as it is. An empty path stays empty; callers refuse it, as open("") fails.
std::string encodeHostPath(std::string_view path);

}  // namespace platform
