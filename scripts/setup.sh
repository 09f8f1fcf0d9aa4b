#!/usr/bin/env bash
# Installs the Debian packages Varnoleth needs, by need:
#   setup.sh run      building and running the programs (what scripts/run.sh needs)
#   setup.sh xvfb     a virtual screen for machines without a display (xvfb-run needs xauth)
#   setup.sh drive    driving the window and taking screenshots (scripts/screenshot.sh)
#   setup.sh cross    the cross builds of the core and the command line for
#                     Windows and arm64, and Wine and qemu-user to run them
#                     (scripts/cross-test.sh)
#   setup.sh test     all of the above and what the tests, the fuzz target, the
#                     benchmarks and the packaging checks need
#   setup.sh          the same as "setup.sh test"
# Idempotent: asks apt only for what is missing, and refreshes the package lists
# once, only when something has to be installed.
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libpng-dev
  libcli11-dev
)
xvfb_packages=(xvfb xauth)
# Cross compilers for Windows x86-64 (MinGW-w64, POSIX threads) and arm64
# Linux, Wine and qemu-user to run their programs here, and GoogleTest's
# sources to build it for them; the core's tests check its JSON with nlohmann-json.
# The Windows download's manual is made with help2man and groff; the locales'
# sources let the Windows tests start Wine in other code pages (localedef).
cross_packages=(
  g++-mingw-w64-x86-64-posix wine wine64
  g++-aarch64-linux-gnu qemu-user
  googletest nlohmann-json3-dev
  help2man groff-base locales
)
drive_packages=(xdotool imagemagick)
test_packages=(
  libgtest-dev nlohmann-json3-dev
  clang-14 libclang-rt-14-dev
  help2man desktop-file-utils appstream lintian file bash-completion
)

groups=("$@")
((${#groups[@]})) || groups=(test)
packages=()
for group in "${groups[@]}"; do
  case $group in
    run) packages+=("${run_packages[@]}") ;;
    xvfb) packages+=("${xvfb_packages[@]}") ;;
    drive) packages+=("${drive_packages[@]}") ;;
    cross) packages+=("${cross_packages[@]}") ;;
    test) packages+=("${run_packages[@]}" "${xvfb_packages[@]}" "${drive_packages[@]}" "${test_packages[@]}"
                     "${cross_packages[@]}") ;;
    *) echo "setup: unknown group '$group' (run, xvfb, drive, cross, test)" >&2; exit 2 ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++'); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
