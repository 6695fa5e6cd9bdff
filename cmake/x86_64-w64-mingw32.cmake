# Cross-compiles for 64-bit Windows with mingw-w64 (Debian's g++-mingw-w64-x86-64-posix), e.g.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
# Binaries run under wine when it is installed, through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(schemastruct_mingw x86_64-w64-mingw32)
# The posix thread model: GoogleTest needs std::thread and std::mutex.
find_program(CMAKE_C_COMPILER NAMES ${schemastruct_mingw}-gcc-posix ${schemastruct_mingw}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${schemastruct_mingw}-g++-posix ${schemastruct_mingw}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${schemastruct_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${schemastruct_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program links the C and C++ runtimes in, so none needs a DLL beside it: the tool is one
# file to copy, and the test programs run under wine as they are.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(schemastruct_wine NAMES wine64 wine PATHS /usr/lib/wine NO_CACHE)
  if(schemastruct_wine)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${schemastruct_wine})
  endif()
endif()
