# Builds for WebAssembly (wasm32-wasi, WASI preview 1) with Debian's clang 16 and the wasm32
# libraries: wasi-libc, libc++-16-dev-wasm32, libc++abi-16-dev-wasm32 and
# libclang-rt-16-dev-wasm32. scripts/wasm.sh builds the page's module with it, and, with
# -DSCHEMASTRUCT_WASM_SIMD128=OFF, the one translated to Go for the Go module:
#   cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
# Test programs run under wazero through tests/wasirun when CMAKE_CROSSCOMPILING_EMULATOR names
# it (scripts/ci_wasm.sh).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_VERSION 1)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# Platform/WASI.cmake beside this file.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
# CMake knows ELF, Mach-O and XCOFF programs by their first bytes and calls anything else
# Unknown, which scripts/lib.sh takes for a configure without a working compiler.
set(CMAKE_EXECUTABLE_FORMAT WASM CACHE INTERNAL "Executable file format")

set(schemastruct_target wasm32-wasi)
find_program(CMAKE_C_COMPILER clang-16 REQUIRED)
find_program(CMAKE_CXX_COMPILER clang++-16 REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${schemastruct_target})
set(CMAKE_CXX_COMPILER_TARGET ${schemastruct_target})
# The linker wants archives with an index of wasm symbols, which only LLVM's archiver writes (any
# version: Debian's llvm-16, or llvm for its default one). The module is stripped by the linker.
find_program(CMAKE_AR NAMES llvm-ar-16 llvm-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-16 llvm-ranlib REQUIRED)

# WASI preview 1 has no exceptions and no threads. SIMD128 is there in every browser, so the
# page's module uses it; wasm2go, which translates the Go module's, has no vector instructions,
# so that one is built without it and its index takes the portable word path (json/index_swar.cc).
set(schemastruct_wasm_flags "")
if(NOT DEFINED SCHEMASTRUCT_WASM_SIMD128 OR SCHEMASTRUCT_WASM_SIMD128)
  set(schemastruct_wasm_flags "-msimd128 ")
endif()
set(CMAKE_C_FLAGS_INIT "${schemastruct_wasm_flags}")
# clang 16 looks for the wasm32 C++ headers only once it has found the native libc++'s beside them
# (/usr/include/c++/v1, from libc++-16-dev), so without that package <cstddef> is not found: name
# them here. Given ahead of clang's own headers, as the C++ library's must be.
set(CMAKE_CXX_FLAGS_INIT
    "${schemastruct_wasm_flags}-fno-exceptions -isystem /usr/include/wasm32-wasi/c++/v1")
# The stack below the data, so that running past its end traps instead of overwriting data; 1 MiB,
# as the 64 KiB the linker gives by default is tight for the tests. -O0 last: clang runs binaryen's
# wasm-opt on the linked module whenever one is on PATH and the link is given an optimisation
# level, so the module would depend on what is installed; scripts/wasm.sh decides on wasm-opt.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--stack-first -Wl,-z,stack-size=1048576 -O0")

# clang finds Debian's wasm32 sysroot by itself; CMake looks for nothing of the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
