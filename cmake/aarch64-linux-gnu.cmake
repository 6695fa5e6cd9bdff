# Cross build for 64-bit ARM Linux with Debian's cross compiler (package g++-aarch64-linux-gnu):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The programs built run on this machine under qemu-user (package qemu-user), which ctest, the
# test discovery and the process-level tests start them through.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(schemastruct_target aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${schemastruct_target}-gcc)
set(CMAKE_CXX_COMPILER ${schemastruct_target}-g++)
# The cross binutils' strip, for the stripped binary of the package.
find_program(CMAKE_STRIP ${schemastruct_target}-strip REQUIRED)

# The target's libraries and headers come from Debian's cross tree, the programs from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${schemastruct_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L: dynamically linked test programs find the target's loader and libraries there.
find_program(SCHEMASTRUCT_QEMU qemu-aarch64)
if(SCHEMASTRUCT_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SCHEMASTRUCT_QEMU} -L /usr/${schemastruct_target})
endif()

# Debian's name for the architecture, which cpack would otherwise take from this machine's dpkg.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
