#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#  1. all tests of the normal build (data core, command line, window, install and package);
#  2. the build without Qt (the "core" preset: the data core, the command line,
#     their tests and benchmarks), so that it keeps building, and its tests;
#  3. the data core's tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#  4. the reader's fuzz target (clang, libFuzzer) over its regression inputs;
#  5. the core and the command line built for other platforms and run there
#     under emulation, with the same results as the native build (cross-test.sh).
#   test.sh            everything (what CI runs)
#   test.sh --quick    1 and 2 only, for a developer's inner loop
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
quick=0
case ${1:-} in
  "") ;;
  --quick) quick=1 ;;
  *) echo "test.sh: unknown option '$1' (--quick)" >&2; exit 2 ;;
esac

bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$jobs"

cmake --preset core -DVARNOLETH_UNITY="${VARNOLETH_UNITY:-ON}" >/dev/null
cmake --build --preset core -j"$jobs"
ctest --preset core -j"$jobs"

((quick)) && exit 0

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVARNOLETH_SANITIZE=ON -DVARNOLETH_UNITY="${VARNOLETH_UNITY:-ON}" >/dev/null
cmake --build build-asan -j"$jobs" --target data_tests
ctest --test-dir build-asan -L data --output-on-failure -j"$jobs"

CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLETH_FUZZ=ON \
  -DVARNOLETH_UNITY="${VARNOLETH_UNITY:-ON}" >/dev/null
cmake --build build-fuzz -j"$jobs"
ctest --test-dir build-fuzz --output-on-failure

bash scripts/cross-test.sh
