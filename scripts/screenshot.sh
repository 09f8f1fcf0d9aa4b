#!/usr/bin/env bash
# Takes the README's pictures from the real editor, driven with xdotool as a
# user drives it on a private virtual screen:
#   FOLDER/screenshot.png  the main window: the sample file opened through the
#                          open dialog, a labels file loaded with Ctrl+L, a
#                          rate cell clicked, the findings of the file listed
#   FOLDER/relations.png   the relations window (Ctrl+M) with a real mod file
#                          when one is beside the checkout, else the sample,
#                          fitted with Ctrl+0
#   scripts/screenshot.sh [FOLDER]       (default docs/: the README's pictures)
# The editor runs with settings of its own, in a temporary folder: nothing it
# remembers reaches the user's, nor the other way round. Each step waits for
# what the step before it shows (a window, a caption, the editor's state
# probe: app/StateProbe.h), never a fixed time.
set -euo pipefail
if [ $# -gt 1 ]; then
  echo "usage: scripts/screenshot.sh [FOLDER]" >&2
  exit 2
fi
out=$(realpath -m -- "${1:-docs}")
cd "$(dirname "$0")/.."
bash scripts/setup.sh run xvfb drive
if [ ! -f build/CMakeCache.txt ]; then # the editor alone, as scripts/run.sh builds it
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLETH_TESTS=OFF -DVARNOLETH_MANPAGES=OFF \
    -DVARNOLETH_UNITY="${VARNOLETH_UNITY:-ON}" >/dev/null
fi
cmake --build build -j"$(nproc)" --target varnoleth >/dev/null

fail() { echo "screenshot.sh: $*" >&2; exit 1; }
work=$(mktemp -d)
xvfb=
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

# Polls a command every tenth of a second for up to a minute.
until_true() { for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done; return 1; }

# Xvfb picks a free display itself and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
until_true test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export VARNOLETH_STATE_PROBE="$work/probe" QT_QPA_PLATFORM=xcb

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
showing() { [ -n "$(visible "$1")" ]; }
shows() { grep -qxF -- "$1: $2" "$work/probe" 2>/dev/null; }
# wait_for WHAT KEY VALUE...: until the probe shows every pair.
wait_for() {
  local what=$1; shift
  all() { local -a p=("$@"); while ((${#p[@]})); do shows "${p[0]}" "${p[1]}" || return 1; p=("${p[@]:2}"); done; }
  until_true all "$@" || fail "$what (the editor shows: $(tr '\n' ';' <"$work/probe"))"
}
# through_dialog TITLE PATH: the file dialog so titled is up; PATH typed, Return.
through_dialog() {
  wait_for "no dialog '$1'" active "$1" focus "QLineEdit fileNameEdit"
  xdotool key ctrl+a
  xdotool type --delay 10 -- "$2"
  wait_for "the path is not in the dialog '$1'" text "$2"
  xdotool key Return
  gone() { ! showing "^$1\$"; }
  until_true gone "$1" || fail "the dialog '$1' stays"
}
# start FILE: the editor with FILE open through its open dialog.
start() {
  build/app/varnoleth >"$work/log" 2>&1 &
  app=$!
  until_true shows windows Varnoleth || fail "no editor window"
  main=$(visible '^Varnoleth')
  xdotool windowmove "$main" 0 0
  xdotool mousemove --window "$main" 60 20 click 1 # Load Empathy.ini
  through_dialog "Open Empathy.ini" "$1"
  wait_for "the file did not load" windows "$(basename "$1") — Varnoleth"
}
stop() { kill "$app"; wait "$app" 2>/dev/null || true; app=; }
# Without a window manager nobody gives a window the keyboard back when a
# dialog above it closes: a user clicks into it.
give_keyboard() {
  xdotool windowfocus "$1"
  wait_for "the window '$2' did not get the keyboard" active "$2"
}

# The sample with a few things the reader notes, as files from the web have,
# and readable names for its groups.
{
  printf '; Vanir sector, as shipped with patch 1.2\r\n'
  sed 's/^event = random_mission_abortion, -0.0675\r\?$/event = random_mission_abortion, -0.0675\r\nevent = random_mision_failure, -0.05\r/' examples/empathy.ini
  printf 'empathy_rate = fr_zealots_grp, 0.1234567\r\n'
} >"$work/empathy.ini"
cat >"$work/labels.csv" <<'EOF'
group,label
vn_navy_grp,Vanir Navy
vn_police_grp,Vanir Police
vn_miners_grp,Vanir Miners' Guild
tr_traders_grp,Free Traders
tr_shippers_grp,Outer Rim Shipping
ro_pirates_grp,Red Talon Pirates
ro_smugglers_grp,Smugglers
fr_zealots_grp,Order of the Flame
EOF

mkdir -p "$out"
start "$work/empathy.ini"
give_keyboard "$main" "empathy.ini — Varnoleth"
xdotool key ctrl+l
through_dialog "Load Labels File" "$work/labels.csv"
xdotool mousemove --window "$main" 200 270 click 1 # a rate cell of the first group
wait_for "the click did not reach a rate cell" focus "StringGrid editor_single"
import -window "$main" "$out/screenshot.png"
echo "$out/screenshot.png written"
stop

matrix=examples/empathy.ini
[ -f ../shared/fixtures/real/stock-55-groups.ini ] && matrix=../shared/fixtures/real/stock-55-groups.ini
start "$(realpath "$matrix")"
give_keyboard "$main" "$(basename "$matrix") — Varnoleth"
xdotool key ctrl+m
until_true showing '^Relations$' || fail "no relations window"
relations=$(visible '^Relations$')
xdotool windowmove "$relations" 0 0 windowsize "$relations" 900 760 windowfocus "$relations"
wait_for "the matrix does not have the keyboard" active Relations focus "HeatMapView heatMap"
xdotool key ctrl+0
wait_for "Ctrl+0 did not fit the matrix" scroll 0,0
import -window "$relations" "$out/relations.png"
echo "$out/relations.png written"
