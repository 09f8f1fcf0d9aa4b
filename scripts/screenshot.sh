#!/usr/bin/env bash
# Takes docs/screenshot.png: the editor under Xvfb with the sample loaded through
# its own open dialog, driven by xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
mkdir -p docs
export DISPLAY=:77
Xvfb "$DISPLAY" -screen 0 800x760x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 1
build/app/varnoleth &
app=$!
sleep 2
win=$(xdotool search --sync --name '^Varnoleth' | head -n 1)
xdotool windowmove "$win" 0 0
sleep 0.5
xdotool mousemove 60 20 click 1      # Load Empathy.ini
sleep 1.5
xdotool type --delay 20 "$PWD/examples/empathy.ini"
xdotool key Return
sleep 1.5
xdotool mousemove 200 250 click 1    # a rate cell of the first group
sleep 0.5
import -window root -crop 512x690+0+0 docs/screenshot.png
echo "docs/screenshot.png written"
