#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#  1. all tests of the normal build (data core, command line, window, install and package);
#  2. the data core's tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#  3. the reader's fuzz target (clang, libFuzzer) over its regression inputs;
#  4. the core and the command line built for other platforms and run there
#     under emulation, with the same results as the native build (cross-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVARNOLETH_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs" --target data_tests
ctest --test-dir build-asan -L data --output-on-failure -j"$jobs"

CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLETH_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs"
ctest --test-dir build-fuzz --output-on-failure

bash scripts/cross-test.sh
