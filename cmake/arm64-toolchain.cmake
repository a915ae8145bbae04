# Cross build for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu) against Debian's
# arm64 libraries, installed beside this machine's own (multiarch: dpkg --add-architecture arm64). The
# sysroot is this machine's root: arm64 libraries live in /usr/lib/aarch64-linux-gnu, and headers in
# /usr/include are shared by both architectures.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Packages and libraries are looked for under lib/aarch64-linux-gnu (and the shared include and share
# folders); programs that the build runs, like rsvg-convert, are this machine's own.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkgconf's arm64 personality searches only the arm64 and architecture-independent .pc folders.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# Debian 12's libyaml-cpp-dev cannot be installed for two architectures at once, so the arm64 build
# links the arm64 runtime library (libyaml-cpp0.7:arm64) with the headers of this machine's package; the
# headers are the same for every architecture. cmake/arm64/ holds the package file that says so.
set(yaml-cpp_DIR ${CMAKE_CURRENT_LIST_DIR}/arm64 CACHE PATH "yaml-cpp for arm64")

# Tests and walks run their arm64 programs under user-mode emulation.
find_program(KAVEL_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KAVEL_QEMU_AARCH64})
