# Cross build for Debian 12 arm64 on an amd64 Debian 12 machine, with
# Debian's own multiarch packages (scripts/install-deps.sh --arm64):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-arm64.cmake
# (debian/rules names it in a package build with dpkg-buildpackage -a arm64).
# The arm64 headers and libraries live beside the amd64 ones in /usr, under
# aarch64-linux-gnu folders, so the root is / and the architecture picks the
# folders, as it does for a native build.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# pkg-config's cross wrapper reads the arm64 .pc files only.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# moc and the other Qt build tools are amd64 programs (Multi-Arch: foreign):
# Qt's packages look them up under the host's Qt.
set(QT_HOST_PATH /usr CACHE PATH "the build machine's Qt")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "the build machine's Qt packages")

# Programs come from the build machine; libraries, headers and packages only
# from the arm64 folders (an amd64 library found by mistake fails the link
# late and obscurely).
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No arm64 machine takes part: a configure check or a test that runs a
# program of this build runs it under qemu-user.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
