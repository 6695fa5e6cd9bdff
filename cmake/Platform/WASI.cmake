# CMake's platform file for CMAKE_SYSTEM_NAME WASI, which CMake 3.25 does not ship: programs are
# WebAssembly modules, static libraries the usual archives.
set(WASI 1)
set(UNIX 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_STATIC_LIBRARY_PREFIX lib)
set(CMAKE_STATIC_LIBRARY_SUFFIX .a)
