#!/usr/bin/env bash
# Takes a screenshot of the editor with the sample file loaded through its own
# open dialog, on a private virtual screen driven by xdotool, and writes it to
# the PNG file given:
#   scripts/screenshot.sh OUT.png
# The README's picture is refreshed on purpose: scripts/screenshot.sh docs/screenshot.png
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/screenshot.sh OUT.png" >&2
  exit 2
fi
out=$(realpath -m -- "$1")
cd "$(dirname "$0")/.."
bash scripts/setup.sh run xvfb drive
if [ ! -f build/CMakeCache.txt ]; then   # the editor alone, as scripts/run.sh builds it
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLETH_TESTS=OFF -DVARNOLETH_MANPAGES=OFF >/dev/null
fi
cmake --build build -j"$(nproc)" --target varnoleth >/dev/null

fail() { echo "screenshot.sh: $*" >&2; exit 1; }

# Xvfb picks a free display itself and writes its number once it is ready.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 800x760x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || fail "Xvfb did not start within 10 s"
export DISPLAY=":$(head -n 1 "$display_file")"

# wait_window SECONDS TITLE-REGEX: the id of the first visible window so titled.
wait_window() { timeout "$1" xdotool search --sync --onlyvisible --name "$2" 2>/dev/null | head -n 1; }

build/app/varnoleth &
app=$!
win=$(wait_window 20 '^Varnoleth') && [ -n "$win" ] || fail "no editor window within 20 s"
xdotool windowmove "$win" 0 0
sleep 0.5
xdotool mousemove 60 20 click 1      # Load Empathy.ini
dialog=$(wait_window 10 '^Open Empathy.ini') && [ -n "$dialog" ] || fail "no open dialog within 10 s"
sleep 0.5
xdotool type --delay 20 "$PWD/examples/empathy.ini"
xdotool key Return
for _ in $(seq 100); do
  [ -z "$(xdotool search --onlyvisible --name '^Open Empathy.ini' 2>/dev/null)" ] && break
  sleep 0.1
done
sleep 1
xdotool mousemove 200 250 click 1    # a rate cell of the first group
sleep 0.5
mkdir -p "$(dirname "$out")"
import -window root -crop 512x690+0+0 "$out"
echo "$out written"
