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

# stage NAME COMMAND...: runs a stage, and notes how long it took (the time
# on the clock and the processors' time), printed as a summary at the end.
summary=()
stage() {
  local name=$1 times
  shift
  echo "== $name"
  times=$(mktemp)
  local TIMEFORMAT='%R %U %S' status=0
  { time "$@" 2>&3; } 3>&2 2>"$times" || status=$?
  summary+=("$(awk -v n="$name" -v s=$status '{ printf "%-34s %6.0f s  (processors %6.0f s)%s", n, $1, $2 + $3,
                                               s ? "  FAILED" : "" }' "$times")")
  rm -f "$times"
  return $status
}
quiet() { "$@" >/dev/null; }
report() {
  echo "== test.sh: the stages' times"
  printf '%s\n' "${summary[@]}"
}
trap report EXIT

stage "packages" bash scripts/setup.sh
stage "build (editor, tests, benchmarks)" bash scripts/build.sh
stage "tests" ctest --test-dir build --output-on-failure -j"$jobs"

stage "core preset: configure" quiet cmake --preset core -DVARNOLETH_UNITY="${VARNOLETH_UNITY:-ON}"
stage "core preset: build" cmake --build --preset core -j"$jobs"
stage "core preset: tests" ctest --preset core -j"$jobs"

((quick)) && exit 0

stage "sanitizers: configure" quiet cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVARNOLETH_SANITIZE=ON \
  -DVARNOLETH_UNITY="${VARNOLETH_UNITY:-ON}"
stage "sanitizers: build" cmake --build build-asan -j"$jobs" --target data_tests
stage "sanitizers: tests" ctest --test-dir build-asan -L data --output-on-failure -j"$jobs"

stage "fuzz: configure" quiet env CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARNOLETH_FUZZ=ON -DVARNOLETH_UNITY="${VARNOLETH_UNITY:-ON}"
stage "fuzz: build" cmake --build build-fuzz -j"$jobs"
stage "fuzz: regression inputs" ctest --test-dir build-fuzz --output-on-failure

stage "cross build: Windows" bash scripts/cross-test.sh windows
stage "cross build: arm64" bash scripts/cross-test.sh arm64
