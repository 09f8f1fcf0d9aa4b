# Cross build for Windows x86-64 with Debian's MinGW-w64 GCC, POSIX threads
# flavour (g++-mingw-w64-x86-64-posix). Links statically: one .exe that runs on
# a plain Windows without MinGW's runtime DLLs.
#   cmake -S . -B build-windows --toolchain cmake/x86_64-w64-mingw32.cmake -DVARNOLETH_GUI=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH) # header-only CLI11 and nlohmann-json come from /usr/include
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Runs the target's programs here (tests, test discovery, the man page)
# through Wine, whose "wine" runs 64-bit programs too.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
