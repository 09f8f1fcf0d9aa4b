# Cross build for arm64 Linux with Debian's GCC cross compiler
# (g++-aarch64-linux-gnu). Its long double has a 113-bit significand, so this
# build computes extended precision with SoftExtended.
#   cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake -DVARNOLETH_GUI=OFF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers for the target only; programs (cmake, the build tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH) # header-only CLI11 and nlohmann-json come from /usr/include
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Runs the target's programs here (tests, test discovery) through qemu-user.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
