#!/usr/bin/env bash
# The real editor on a virtual X display, driven with xdotool as a user drives
# it: its caption and place at start, a cell edit whose changes overflow (one
# report, no crash, the edit kept), the file's name in the caption and undo by
# keys, the save dialog (Return saves back, another file is asked about once),
# a load that finds nothing to read, an edit and its undo in the relations
# window, the name dialog's caption, and the window on a small screen at 150 %.
#   real_window_test.sh PATH/TO/varnoleth PATH/TO/varnoleth-cli FILE.ini
# Exits 77 (skipped) without Xvfb or xdotool.
#
# Every step waits for what the step before it must show: a window, a
# caption, a file's bytes, or what the editor's state probe (app/StateProbe.h)
# says it shows: the widget with the keyboard, its text, the current cell.
# No step waits a fixed time, so a loaded machine makes the test slower, never
# wrong. That nothing more happened (a second report, say) is checked once the
# editor has gone on to a state that comes only after it.
set -uo pipefail
app=$1 cli=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

# The editor's own output is kept, and shown with any failure.
log=$(mktemp)
probe=$(mktemp)
export VARNOLETH_STATE_PROBE=$probe
fail() {
  echo "FAIL: $*"
  echo "the editor shows:"; sed 's/^/  /' "$probe"
  if [[ -s $log ]]; then echo "the editor printed:"; sed 's/^/  /' "$log"; fi
  exit 1
}
# Polls a command every tenth of a second, for up to $1 seconds: bounds that
# only a stuck program reaches, never a slow machine.
until_true() { local n=$(($1 * 10)); shift; for _ in $(seq 1 "$n"); do "$@" && return 0; sleep 0.1; done; return 1; }
bound=60

# The file is saved here: a copy, never the original, with a comment line
# before it that a save drops, so that a save always changes its bytes. What a
# save must write is what the command line's normalize writes.
work=$(mktemp -d)
file="$work/$(basename "$3")"
{ printf '; a copy for the window test\r\n'; cat "$3"; } >"$file"
"$cli" normalize "$file" -o "$work/expected.ini" || fail "normalize of the copy failed"
dfile=$(mktemp)
xlog=$(mktemp)
xvfb=
app_pid=
trap '[[ -n $app_pid ]] && kill $app_pid 2>/dev/null; [[ -n $xvfb ]] && kill $xvfb 2>/dev/null; rm -f "$dfile" "$log" "$xlog" "$probe"; rm -rf "$work"' EXIT

# An X server of WIDTHxHEIGHT that answers, on $DISPLAY. Only then is the
# editor started: one that cannot reach its display ends at once. The server
# is what this test stands on, not what it tests, so a server that does not
# come up is started again, twice at most; what it printed is shown if all fail.
start_x() {
  local size=$1 try
  for try in 1 2 3; do
    [[ -n $xvfb ]] && { kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; }
    : >"$dfile"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dfile" >"$xlog" 2>&1 &
    xvfb=$!
    if until_true 10 test -s "$dfile"; then
      export DISPLAY=":$(head -n 1 "$dfile")"
      answers() { [[ $(xdotool getdisplaygeometry 2>/dev/null) == "${size/x/ }" ]]; }
      until_true 10 answers && return 0
    fi
    echo "the X server did not come up (try $try):"
    sed 's/^/  /' "$xlog"
  done
  return 1
}

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }
name() { xdotool getwindowname "$1"; }
alive() { kill -0 "$app_pid" 2>/dev/null; }

# shows KEY VALUE: the probe's line "KEY: VALUE" is there.
shows() { grep -qxF -- "$1: $2" "$probe" 2>/dev/null; }
# wait_for WHAT KEY VALUE...: waits until the probe shows every KEY VALUE pair.
wait_for() {
  local what=$1; shift
  all_shown() { local -a pairs=("$@"); while ((${#pairs[@]})); do shows "${pairs[0]}" "${pairs[1]}" || return 1; pairs=("${pairs[@]:2}"); done; }
  until_true $bound all_shown "$@" || fail "$what"
}
# give_keyboard WINDOW: without a window manager, nobody gives a window the
# keyboard back when a dialog above it closes; a user clicks into it.
give_keyboard() {
  xdotool windowfocus "$1" 2>/dev/null
  wait_for "the window '$(name "$1")' did not get the keyboard" active "$(name "$1")"
}

start_x 1280x1024 || fail "no X display"
: >"$probe"
"$app" >>"$log" 2>&1 &
app_pid=$!
main=
find_main() { main=$(visible '^Varnoleth' | head -n 1); [[ -n $main ]]; }
main_or_end() { find_main || ! alive; }
until_true $bound main_or_end
if [[ -z $main ]]; then
  if alive; then fail "no main window"; fi
  wait "$app_pid"; status=$?; app_pid=
  fail "the editor ended with status $status before its window showed"
fi
# Boxes titled "Varnoleth" besides the main window.
reports() { visible '^Varnoleth$' | grep -v -x -e "$main"; }
some_report() { [[ -n $(reports) ]]; }
no_report() { [[ -z $(reports) ]]; }
# Waits for the main window's caption to be $1.
caption_becomes() { local want=$1; is_caption() { [[ $(name "$main") == "$want" ]]; }; until_true $bound is_caption; }
wait_for "the main window does not show" windows Varnoleth

# Caption "Varnoleth", nothing appended; centred on the 1280 x 1024 screen.
[[ $(name "$main") == Varnoleth ]] || fail "caption is '$(name "$main")'"
read -r x y < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p')
read -r width height < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
near() { (( $1 >= $2 - 1 && $1 <= $2 + 1 )); }
near "$x" $(((1280 - width) / 2)) || fail "not centred across: left $x, width $width"
near "$y" $(((1024 - height) / 2)) || fail "not centred down: top $y, height $height"

# open_through_dialog PATH: the open dialog is up; PATH typed into its file
# name, Return; the dialog goes.
dialog_gone() { [[ -z $(visible '^Open Empathy.ini$') ]]; }
open_through_dialog() {
  wait_for "no open dialog with the keyboard in its file name" active "Open Empathy.ini" focus "QLineEdit fileNameEdit"
  xdotool key ctrl+a
  xdotool type --delay 10 -- "$1"
  wait_for "the file name typed is not in the open dialog" text "$1"
  xdotool key Return
  until_true $bound dialog_gone || fail "the open dialog stays"
}

# Load through the open dialog.
xdotool mousemove --window "$main" 60 20 click 1
open_through_dialog "$file"
caption_becomes "$(basename "$file") — Varnoleth" || fail "caption after the load is '$(name "$main")'"
no_report || fail "a box after the load (findings show in the window)"

# Into the grid by keys: a click into the group box, Tab to the grid, whose
# first cell is object_destruction's value. 1e38 there, then 10 as the rate
# towards the second listed group: 1e38 * 10 overflows in the changes grid.
xdotool mousemove --window "$main" 40 78 click 1
wait_for "a click into the group box did not give it the keyboard" focus "CompletingComboBox dd_group"
xdotool key Tab Tab Tab Tab Tab Tab
wait_for "Tab did not reach the grid's first value" focus "StringGrid editor_single" cell 0,1
xdotool type --delay 30 1e38
wait_for "1e38 is not in the cell's editor" editing yes text 1e38
xdotool key Return
base=$(basename "$file")
caption_becomes "$base* — Varnoleth" || fail "caption after the edit is '$(name "$main")'"
wait_for "Return did not close the cell's editor" focus "StringGrid editor_single" editing no
no_report || fail "a report after 1e38"
xdotool key Down Down Down Down Down
wait_for "Down did not reach the rate" focus "StringGrid editor_single" cell 5,1
xdotool type --delay 30 10
wait_for "10 is not in the cell's editor" editing yes text 10
xdotool key Return
until_true $bound some_report || fail "no report of the overflow"
report=$(reports | head -n 1)
wait_for "the report does not have the keyboard" active Varnoleth focus "QPushButton "
(( $(reports | wc -l) == 1 )) || fail "$(reports | wc -l) reports of one overflow"
xdotool key Return # OK, the box's default button
until_true $bound no_report || fail "the report stays"
# The edit has ended once the grid has the keyboard back: a second report
# would have come before.
wait_for "the grid did not get the keyboard back after the report" focus "StringGrid editor_single" editing no
alive || fail "the editor died after the report"
no_report || fail "a second report"
caption_becomes "$base* — Varnoleth" || fail "caption after the edits is '$(name "$main")'"

# Both edits undone by keys: the file's values are back, the caption loses its mark.
xdotool key ctrl+z ctrl+z
caption_becomes "$base — Varnoleth" || fail "caption after undoing is '$(name "$main")'"
no_report || fail "a report after undoing"

# Ctrl+S: the dialog has the file's name filled in; Return saves back to it
# without a question, writing what the table holds.
save_gone() { [[ -z $(visible '^Save As$') ]]; }
xdotool key ctrl+s
wait_for "no save dialog with the file's name" active "Save As" focus "QLineEdit fileNameEdit" text "$base"
xdotool key Return
until_true $bound save_gone || fail "the save dialog stays after Return"
saved() { cmp -s "$file" "$work/expected.ini"; }
until_true $bound saved || fail "Return in the save dialog did not save the file as normalize writes it"
no_report || fail "a question when saving back to the file loaded"

# Another existing file typed in: asked once (Qt's own question never comes);
# No goes back to the dialog, which Escape cancels; the file stays.
printf '[RepChangeEffects]\ngroup = other\n' >"$work/other.ini"
give_keyboard "$main"
xdotool key ctrl+s
wait_for "no save dialog" active "Save As" focus "QLineEdit fileNameEdit"
xdotool key ctrl+a
xdotool type --delay 10 -- "$work/other.ini"
wait_for "the other file's name is not in the save dialog" text "$work/other.ini"
xdotool key Return
until_true $bound some_report || fail "no question before replacing another file"
wait_for "the question does not have the keyboard" active Varnoleth
(( $(reports | wc -l) == 1 )) || fail "more than one question"
save_gone || fail "the dialog asked too"
xdotool key Escape # No
wait_for "No did not go back to the save dialog" active "Save As" focus "QLineEdit fileNameEdit"
no_report || fail "the question stays"
xdotool key Escape
until_true $bound save_gone || fail "the save dialog stays after Escape"
[[ $(cat "$work/other.ini") == $'[RepChangeEffects]\ngroup = other' ]] || fail "the other file was changed"

# A load that finds nothing to read is told once; the window stays as it was.
: >"$work/empty.ini"
caption=$(name "$main")
give_keyboard "$main"
xdotool key ctrl+o
open_through_dialog "$work/empty.ini"
until_true $bound some_report || fail "a load of an empty file said nothing"
wait_for "the report of an empty file does not have the keyboard" active Varnoleth
(( $(reports | wc -l) == 1 )) || fail "more than one report of an empty file"
xdotool key Return
until_true $bound no_report || fail "the report of an empty file stays"
give_keyboard "$main"
no_report || fail "a second report of an empty file"
[[ $(name "$main") == "$caption" ]] || fail "caption after a load of an empty file is '$(name "$main")'"

# Ctrl+M opens the relations window; Ctrl+0 fits the whole matrix in it (no
# scroll bar left); a rate typed into a cell clicked there (a pair far from
# the diagonal) is a step that Ctrl+Z, pressed there, takes back.
xdotool key ctrl+m
relations=
find_relations() { relations=$(visible '^Relations$' | head -n 1); [[ -n $relations ]]; }
until_true $bound find_relations || fail "no relations window after Ctrl+M"
give_keyboard "$relations"
wait_for "the matrix does not have the keyboard" active Relations focus "HeatMapView heatMap"
xdotool key ctrl+0 # the whole matrix fills the view, whatever the number of groups
wait_for "Ctrl+0 did not fit the matrix" focus "HeatMapView heatMap" scroll 0,0
before=$(grep '^cell:' "$probe")
xdotool mousemove --window "$relations" 420 250 click 1
cell_moved() { grep -q '^cell: [0-9]' "$probe" && [[ $(grep '^cell:' "$probe") != "$before" ]]; }
until_true $bound cell_moved || fail "the click did not make a cell current"
xdotool key Return
wait_for "Return did not open the cell's editor" active Relations editing yes
xdotool type --delay 30 0.5
wait_for "0.5 is not in the cell's editor" editing yes text 0.5
xdotool key Return
caption_becomes "$base* — Varnoleth" || fail "caption after the relations edit is '$(name "$main")'"
wait_for "the matrix did not get the keyboard back" active Relations focus "HeatMapView heatMap" editing no
no_report || fail "a report after a rate typed in the relations window"
xdotool key ctrl+z
caption_becomes "$base — Varnoleth" || fail "caption after undoing in the relations window is '$(name "$main")'"
xdotool windowunmap "$relations"

# The name dialog's caption is its own.
give_keyboard "$main"
xdotool mousemove --window "$main" 188 78 click 1
form2=
find_form2() { form2=$(visible '^Form2' | head -n 1); [[ -n $form2 ]]; }
until_true $bound find_form2 || fail "no name dialog"
[[ $(name "$form2") == Form2 ]] || fail "dialog caption is '$(name "$form2")'"
alive || fail "the editor died"
kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=

# A laptop screen of 1366 x 768 at 150 %: the window opens inside it, 510
# wide (765 pixels) with its height shrunk.
start_x 1366x768 || fail "no small X display"
: >"$probe"
QT_SCALE_FACTOR=1.5 "$app" "$file" >>"$log" 2>&1 &
app_pid=$!
find_named() { main=$(visible "^$base — Varnoleth\$" | head -n 1); [[ -n $main ]]; }
until_true $bound find_named || fail "no main window on the small screen"
wait_for "the main window on the small screen does not show" windows "$base — Varnoleth"
read -r x y < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p')
read -r width height < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
(( width == 765 )) || fail "width $width on the small screen at 150 %"
(( x >= 0 && y >= 0 && x + width <= 1366 && y + height <= 768 )) || fail "window at $x,$y ${width}x$height leaves the screen"
echo "PASS"
