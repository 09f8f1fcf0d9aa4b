#!/usr/bin/env bash
# The real editor on a virtual X display, driven with xdotool as a user drives
# it: its caption and place at start, a cell edit whose changes overflow (one
# report, no crash, the edit kept), the file's name in the caption and undo by
# keys, the save dialog (Return saves back, another file is asked about once),
# a load that finds nothing to read, the name dialog's caption, and the window
# on a small screen at 150 %.
#   real_window_test.sh PATH/TO/varnoleth FILE.ini
# Exits 77 (skipped) without Xvfb or xdotool.
set -uo pipefail
app=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

# The editor's own output is kept, and shown with any failure.
log=$(mktemp)
fail() {
  echo "FAIL: $*"
  if [[ -s $log ]]; then echo "the editor printed:"; sed 's/^/  /' "$log"; fi
  exit 1
}
# Polls a command for up to $1 tenths of a second.
until_true() { local n=$1; shift; for _ in $(seq 1 "$n"); do "$@" && return 0; sleep 0.1; done; return 1; }

# The file is saved here: a copy, never the original.
work=$(mktemp -d)
file="$work/$(basename "$2")"
cp "$2" "$file" && chmod u+w "$file"
dfile=$(mktemp)
xlog=$(mktemp)
xvfb=
app_pid=
trap '[[ -n $app_pid ]] && kill $app_pid 2>/dev/null; [[ -n $xvfb ]] && kill $xvfb 2>/dev/null; rm -f "$dfile" "$log" "$xlog"; rm -rf "$work"' EXIT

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
    if until_true 100 test -s "$dfile"; then
      export DISPLAY=":$(head -n 1 "$dfile")"
      answers() { [[ $(xdotool getdisplaygeometry 2>/dev/null) == "${size/x/ }" ]]; }
      until_true 100 answers && return 0
    fi
    echo "the X server did not come up (try $try):"
    sed 's/^/  /' "$xlog"
  done
  return 1
}
start_x 1280x1024 || fail "no X display"

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }
"$app" >>"$log" 2>&1 &
app_pid=$!
main=
find_main() { main=$(visible '^Varnoleth' | head -n 1); [[ -n $main ]]; }
main_or_end() { find_main || ! kill -0 "$app_pid" 2>/dev/null; }
until_true 200 main_or_end
if [[ -z $main ]]; then
  if kill -0 "$app_pid" 2>/dev/null; then fail "no main window"; fi
  wait "$app_pid"; status=$?; app_pid=
  fail "the editor ended with status $status before its window showed"
fi
sleep 0.5
alive() { kill -0 "$app_pid" 2>/dev/null; }
# Boxes titled "Varnoleth" besides the main window.
reports() { visible '^Varnoleth$' | grep -v -x -e "$main"; }
name() { xdotool getwindowname "$1"; }
# Waits for the main window's caption to be $1: what a step shows comes after
# the keys that made it, later on a loaded machine.
caption_becomes() { local want=$1; is_caption() { [[ $(name "$main") == "$want" ]]; }; until_true 50 is_caption; }

# Caption "Varnoleth", nothing appended; centred on the 1280 x 1024 screen.
[[ $(name "$main") == Varnoleth ]] || fail "caption is '$(name "$main")'"
read -r x y < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p')
read -r width height < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
near() { (( $1 >= $2 - 1 && $1 <= $2 + 1 )); }
near "$x" $(((1280 - width) / 2)) || fail "not centred across: left $x, width $width"
near "$y" $(((1024 - height) / 2)) || fail "not centred down: top $y, height $height"

# Load through the open dialog.
xdotool mousemove --window "$main" 60 20 click 1
dialog=
find_dialog() { dialog=$(visible '^Open Empathy.ini$' | head -n 1); [[ -n $dialog ]]; }
until_true 100 find_dialog || fail "no open dialog"
sleep 0.5
xdotool type --delay 10 -- "$file"
xdotool key Return
dialog_gone() { [[ -z $(visible '^Open Empathy.ini$') ]]; }
until_true 100 dialog_gone || fail "the open dialog stays"
sleep 0.5
[[ -z $(reports) ]] || fail "a box after the load (findings show in the window)"

# Into the grid by keys: a click into the group box, Tab to the grid, whose
# first cell is object_destruction's value. 1e38 there, then 10 as the rate
# towards the second listed group: 1e38 * 10 overflows in the changes grid.
xdotool mousemove --window "$main" 40 78 click 1
sleep 0.2
xdotool key Tab Tab Tab Tab Tab Tab
sleep 0.2
xdotool type --delay 30 1e38
xdotool key Return
sleep 0.3
[[ -z $(reports) ]] || fail "a report after 1e38"
xdotool key Down Down Down Down Down
sleep 0.2
xdotool type --delay 30 10
xdotool key Return
some_report() { [[ -n $(reports) ]]; }
until_true 50 some_report || fail "no report of the overflow"
sleep 1
count=$(reports | wc -l)
(( count == 1 )) || fail "$count reports of one overflow"
xdotool key Return # OK, the box's default button
no_report() { [[ -z $(reports) ]]; }
until_true 50 no_report || fail "the report stays"
sleep 1
alive || fail "the editor died after the report"
[[ -z $(reports) ]] || fail "a second report"
base=$(basename "$file")
caption_becomes "$base* — Varnoleth" || fail "caption after the edit is '$(name "$main")'"

# Both edits undone by keys: the file's values are back, the caption loses its mark.
xdotool key ctrl+z ctrl+z
caption_becomes "$base — Varnoleth" || fail "caption after undoing is '$(name "$main")'"
[[ -z $(reports) ]] || fail "a report after undoing"

# Ctrl+S: the dialog has the file's name filled in; Return saves back to it
# without a question.
before=$(cksum <"$file")
xdotool key ctrl+s
save=
find_save() { save=$(visible '^Save As$' | head -n 1); [[ -n $save ]]; }
until_true 100 find_save || fail "no save dialog"
sleep 0.5
xdotool key Return
save_gone() { [[ -z $(visible '^Save As$') ]]; }
until_true 100 save_gone || fail "the save dialog stays after Return"
saved() { [[ $(cksum <"$file") != "$before" ]]; }
until_true 50 saved || fail "Return in the save dialog did not save the file"
sleep 0.5
[[ -z $(reports) ]] || fail "a question when saving back to the file loaded"

# Another existing file typed in: asked once (Qt's own question never comes);
# No goes back to the dialog, which Escape cancels; the file stays.
printf '[RepChangeEffects]\ngroup = other\n' >"$work/other.ini"
xdotool windowfocus "$main" 2>/dev/null # without a window manager the keyboard stays with the closed dialog
sleep 0.3
xdotool key ctrl+s
until_true 100 find_save || fail "no save dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 10 -- "$work/other.ini"
xdotool key Return
some_question() { [[ -n $(reports) ]]; }
until_true 50 some_question || fail "no question before replacing another file"
sleep 0.5
(( $(reports | wc -l) == 1 )) || fail "more than one question"
[[ -z $(visible '^Save As$') ]] || fail "the dialog asked too"
xdotool key Escape # No
until_true 50 find_save || fail "No did not go back to the save dialog"
sleep 0.5
xdotool key Escape
until_true 50 save_gone || fail "the save dialog stays after Escape"
[[ $(cat "$work/other.ini") == $'[RepChangeEffects]\ngroup = other' ]] || fail "the other file was changed"

# A load that finds nothing to read is told once; the window stays as it was.
: >"$work/empty.ini"
caption=$(name "$main")
xdotool windowfocus "$main" 2>/dev/null
sleep 0.3
xdotool key ctrl+o
until_true 100 find_dialog || fail "no open dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 10 -- "$work/empty.ini"
xdotool key Return
until_true 50 some_report || fail "a load of an empty file said nothing"
sleep 0.5
(( $(reports | wc -l) == 1 )) || fail "more than one report of an empty file"
xdotool key Return
until_true 50 no_report || fail "the report of an empty file stays"
[[ $(name "$main") == "$caption" ]] || fail "caption after a load of an empty file is '$(name "$main")'"

# Ctrl+M opens the relations window; a rate typed into a cell clicked there
# (a pair far from the diagonal) is a step that Ctrl+Z, pressed there, takes back.
xdotool key ctrl+m
relations=
find_relations() { relations=$(visible '^Relations$' | head -n 1); [[ -n $relations ]]; }
until_true 50 find_relations || fail "no relations window after Ctrl+M"
xdotool windowfocus "$relations" 2>/dev/null
sleep 0.5
xdotool key ctrl+0 # the whole matrix fills the view, whatever the number of groups
sleep 0.3
xdotool mousemove --window "$relations" 420 250 click 1
sleep 0.3
xdotool key Return
sleep 0.3
xdotool type --delay 30 0.5
xdotool key Return
caption_becomes "$base* — Varnoleth" || fail "caption after the relations edit is '$(name "$main")'"
[[ -z $(reports) ]] || fail "a report after a rate typed in the relations window"
xdotool key ctrl+z
caption_becomes "$base — Varnoleth" || fail "caption after undoing in the relations window is '$(name "$main")'"
xdotool windowunmap "$relations"
xdotool windowfocus "$main" 2>/dev/null
sleep 0.3

# The name dialog's caption is its own.
xdotool mousemove --window "$main" 188 78 click 1
form2=
find_form2() { form2=$(visible '^Form2' | head -n 1); [[ -n $form2 ]]; }
until_true 50 find_form2 || fail "no name dialog"
[[ $(name "$form2") == Form2 ]] || fail "dialog caption is '$(name "$form2")'"
alive || fail "the editor died"
kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=

# A laptop screen of 1366 x 768 at 150 %: the window opens inside it, 510
# wide (765 pixels) with its height shrunk.
start_x 1366x768 || fail "no small X display"
QT_SCALE_FACTOR=1.5 "$app" "$file" >>"$log" 2>&1 &
app_pid=$!
find_named() { main=$(visible "^$(basename "$file") — Varnoleth\$" | head -n 1); [[ -n $main ]]; }
until_true 200 find_named || fail "no main window on the small screen"
sleep 1
read -r x y < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p')
read -r width height < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
(( width == 765 )) || fail "width $width on the small screen at 150 %"
(( x >= 0 && y >= 0 && x + width <= 1366 && y + height <= 768 )) || fail "window at $x,$y ${width}x$height leaves the screen"
echo "PASS"
