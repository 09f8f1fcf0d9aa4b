#!/usr/bin/env bash
# varnoleth --help and --version print to standard output and exit 0 without
# opening a window: no display is reachable here, and a window would fail.
set -u
program=$1 version=$2
fail() { echo "FAIL: $*"; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$@" 2>/dev/null; }

out=$(run --version) || fail "--version exit code $?"
[ "$out" = "Varnoleth $version" ] || fail "--version printed: $out"
out=$(run --help) || fail "--help exit code $?"
grep -q '^Usage: .*varnoleth \[options\] \[FILE\]$' <<<"$out" || fail "--help printed: $out"
grep -q -- '--version' <<<"$out" || fail "--help does not list --version"
# Without those options the program needs its display, and says so.
run some.ini && fail "started a window without a display"
echo "start options: ok"
