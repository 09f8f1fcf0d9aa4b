#!/usr/bin/env bash
# Builds the data core, varnoleth-cli and their tests for other platforms, runs
# them there through an emulator, and checks that they give byte for byte what
# the native build (build/, made first by scripts/test.sh) gives:
#   windows       Windows x86-64 (cmake/x86_64-w64-mingw32.cmake, run by Wine)
#   arm64         arm64 Linux (cmake/aarch64-linux-gnu.cmake, run by qemu-user)
# or only the targets named on the command line.
# For every target: the core's tests and the command line's tests; the
# results of the number rules on a fixed stream of random texts and values
# (number_dump); and `check`, `normalize` and `export-json` (standard output,
# standard error, exit code, and the file `normalize -o` writes) of every fixture:
# tests/fixtures, examples and, when present, ../shared/fixtures/real.
# For Windows also: paths in any language and the system's code pages for
# names, beside the native build (tests/cli/windows_test.sh), and the
# download, a ZIP that cpack makes, with what it must hold.
# Prints how long each build and each run took, and how long Wine took to
# prepare its prefix (a fresh one per run, in a temporary folder, made before
# anything is timed).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
native=build
samples=200000
# One locale for every run, whatever the caller's: Wine takes the system's
# code page from it (1252 here), and reads arguments and file names as UTF-8.
export LC_ALL=C.UTF-8

bash scripts/setup.sh cross

work=$(mktemp -d)
cleanup() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null || true # this prefix's server only
  fi
  rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

fixtures=(tests/fixtures/*.ini examples/*.ini)
if [ -d ../shared/fixtures/real ]; then
  fixtures+=(../shared/fixtures/real/*.ini)
fi

# outputs RUN DIR: every command on every fixture, one file per result.
# Standard error is text, whose lines a Windows program ends with CR LF: those
# are compared without the CR. Everything else is compared as bytes.
outputs() {
  local run=$1 dir=$2 f name
  mkdir -p "$dir"
  for f in "${fixtures[@]}"; do
    name=$(basename "$(dirname "$f")")-$(basename "$f")
    for cmd in check normalize export-json; do
      set +e
      "$run" "$cmd" "$f" >"$dir/$name.$cmd.out" 2>"$dir/$name.$cmd.err.crlf"
      echo $? >"$dir/$name.$cmd.code"
      set -e
      sed 's/\r$//' "$dir/$name.$cmd.err.crlf" >"$dir/$name.$cmd.err"
      rm "$dir/$name.$cmd.err.crlf"
    done
    set +e
    "$run" normalize "$f" -o "$dir/$name.written" >/dev/null 2>&1
    set -e
  done
}

"$native/tests/data/number_dump" "$samples" "$work/native-numbers.txt"
outputs "$native/cli/varnoleth-cli" "$work/native"

summary=()
failed=0

# cross TARGET TOOLCHAIN SUFFIX RUNNER...: builds, tests and compares one target.
cross() {
  local target=$1 toolchain=$2 suffix=$3
  shift 3
  local runner=("$@")
  local dir=build-$target start
  echo "== $target: build"
  start=$(now)
  # Windows' download holds the manual, made by running the program under Wine.
  local windows=OFF extra=()
  [ "$target" = windows ] && windows=ON && extra=(varnoleth_install_files)
  cmake -S . -B "$dir" --no-warn-unused-cli --toolchain "$toolchain" -DVARNOLETH_GUI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST -DVARNOLETH_MANPAGES=$windows \
        -DVARNOLETH_UNITY="${VARNOLETH_UNITY:-ON}" >/dev/null
  cmake --build "$dir" -j"$jobs" --target data_tests varnoleth-cli number_dump "${extra[@]}"
  local built
  built=$(since "$start")

  echo "== $target: run"
  start=$(now)
  local cli="$work/$target-cli" ok=1
  printf '#!/bin/sh\nexec %s %q "$@"\n' "${runner[*]}" "$PWD/$dir/cli/varnoleth-cli$suffix" >"$cli"
  chmod +x "$cli"
  "${runner[@]}" "$dir/tests/data/data_tests$suffix" --gtest_brief=1 || ok=0
  VARNOLETH_CLI_WINDOWS=$([ "$target" = windows ] && echo wine) VARNOLETH_CLI_EMULATED=$target \
    bash tests/cli/cli_tests.sh "$cli" "$PWD/tests/fixtures" "$PWD/examples/empathy.ini" || ok=0
  "${runner[@]}" "$dir/tests/data/number_dump$suffix" "$samples" "$work/$target-numbers.txt" || ok=0
  if cmp "$work/native-numbers.txt" "$work/$target-numbers.txt"; then
    echo "number rules: the same on $samples random texts, values and singles"
  else
    ok=0
    diff "$work/native-numbers.txt" "$work/$target-numbers.txt" | head -20 || true
  fi
  outputs "$cli" "$work/$target"
  if diff -r "$work/native" "$work/$target"; then
    echo "fixtures: the same results on ${#fixtures[@]} files"
  else
    ok=0
  fi
  if [ "$target" = windows ]; then
    bash tests/cli/windows_test.sh "$native/cli/varnoleth-cli" "$cli" examples/empathy.ini "$work/locales" || ok=0
    windows_download "$dir" || ok=0
  fi
  local ran
  ran=$(since "$start")
  summary+=("$(printf '%-8s build %6ss   run %6ss   %s' "$target" "$built" "$ran" "$([ $ok = 1 ] && echo same || echo DIFFERENT)")")
  [ $ok = 1 ] || failed=1
}

# windows_download DIR: cpack makes the ZIP a Windows user downloads, which
# holds one folder with the program, the README, the licence and the manual as
# text (lines ended by CR LF), and the program runs from there.
windows_download() {
  local dir=$1 zip unpacked=$work/download name good=1
  rm -f "$dir"/varnoleth-cli-*.zip
  (cd "$dir" && cpack -G ZIP >/dev/null) || return 1
  zip=$(realpath "$dir"/varnoleth-cli-*-windows-x86_64.zip)
  name=$(basename "$zip" .zip)
  mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$zip") || return 1
  local listed
  listed=$(cd "$unpacked" && find . -type f | sort | tr '\n' ' ')
  local want="./$name/LICENSE.txt ./$name/README.md ./$name/varnoleth-cli.exe ./$name/varnoleth-cli.txt "
  [ "$listed" = "$want" ] || { echo "download: holds $listed, not $want"; good=0; }
  cmp -s README.md "$unpacked/$name/README.md" || { echo "download: README.md differs"; good=0; }
  cmp -s <(sed 's/$/\r/' LICENSE) "$unpacked/$name/LICENSE.txt" || { echo "download: LICENSE.txt is not LICENSE with CR LF"; good=0; }
  local manual=$unpacked/$name/varnoleth-cli.txt
  grep -q $'^EXIT STATUS\r$' "$manual" && grep -q $'^COMMANDS\r$' "$manual" && grep -qF 'varnoleth-cli normalize [OPTIONS] IN' "$manual" &&
    ! grep -q $'[^\r]$' "$manual" || { echo "download: varnoleth-cli.txt is not the manual as Windows text"; good=0; }
  [ "$(cd "$unpacked/$name" && wine ./varnoleth-cli.exe --version)" = "varnoleth-cli $(sed -n 's/^project(Varnoleth VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)" ] ||
    { echo "download: its varnoleth-cli.exe does not run"; good=0; }
  [ $good = 1 ] && echo "download: $name.zip holds the program, README.md, LICENSE.txt and varnoleth-cli.txt"
  [ $good = 1 ]
}

# A Wine prefix of our own, out of the home folder; Wine's first start sets it
# up. And the locales whose code pages tests/cli/windows_test.sh starts Wine
# in, compiled into a folder of our own: Wine reads its arguments and file
# names as UTF-8 only in a locale that is installed.
wine_prefix() {
  export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d"
  local start
  start=$(now)
  wine wineboot --init </dev/null >/dev/null 2>&1
  wineserver -w # the first server ends once wineboot is done
  # One server for all the runs below, ended by cleanup; it keeps no pipe of ours open.
  wineserver -p </dev/null >/dev/null 2>&1
  local locale
  mkdir -p "$work/locales"
  for locale in ru_RU zh_CN; do
    localedef -i "$locale" -f UTF-8 "$work/locales/$locale.UTF-8"
  done
  summary+=("$(printf '%-8s Wine prefix and locales set-up %ss (not in the times above or below)' windows "$(since "$start")")")
}

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(windows arm64)
for t in "${targets[@]}"; do
  case $t in
    windows) wine_prefix; cross windows cmake/x86_64-w64-mingw32.cmake .exe wine ;;
    arm64) cross arm64 cmake/aarch64-linux-gnu.cmake "" qemu-aarch64 -L /usr/aarch64-linux-gnu ;;
    *) echo "cross-test: unknown target $t" >&2; exit 2 ;;
  esac
done

echo "== cross builds"
printf '%s\n' "${summary[@]}"
exit $failed
