#!/usr/bin/env bash
# Runs varnoleth-cli on small fixtures and checks exit codes, output and files.
#   cli_tests.sh CLI FIXTURES SAMPLE
set -u
cli=$1 fixtures=$2 sample=$3
# For a Windows build: "wine" when Wine runs it here (scripts/cross-test.sh),
# "native" on Windows itself. Both skip the checks that need a link into /proc
# or a second POSIX user; on Windows itself there are no FIFOs or device nodes.
windows=${VARNOLETH_CLI_WINDOWS:-}
# Set when CLI runs under an emulator (qemu-user): the emulator itself needs
# more address space than the smallest memory limit below leaves.
emulated=${VARNOLETH_CLI_EMULATED:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$windows" = native ] && command -v cygpath >/dev/null; then
  work=$(cygpath -m "$work") # the folder as the Windows program names it in its messages
fi
passed=0 failed=0

ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }

# show FILE...: what a failed check saw, for the log (text files, at most 40 lines each).
show() {
  local f
  for f in "$@"; do
    echo "--- $(basename "$f"):"
    if [ -f "$f" ]; then head -n 40 "$f" | cat -v; else echo "(no such file)"; fi
  done
}

# expect CODE NAME -- ARGS...: runs the CLI, keeps stdout/stderr in $work/out, $work/err.
expect() {
  local code=$1 name=$2
  shift 3
  "$cli" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  # Standard error is text: a Windows program ends its lines with CR LF.
  [ -n "$windows" ] && sed -i 's/\r$//' "$work/err"
  if [ "$got" -eq "$code" ]; then ok; else bad "$name: exit $got, expected $code"; show "$work/out" "$work/err"; fi
}
contains() { if grep -qF -- "$2" "$1"; then ok; else bad "$3: '$2' not in $(basename "$1")"; show "$1"; fi; }
lacks() { if grep -qF -- "$2" "$1"; then bad "$3: '$2' in $(basename "$1")"; show "$1"; else ok; fi; }
same() {
  if cmp -s "$1" "$2"; then ok; else
    bad "$3: $(basename "$1") differs from $(basename "$2")"
    diff -u --text "$2" "$1" | head -n 40 | cat -v
  fi
}
is() { if [ "$1" "$2" ]; then ok; else bad "$3: not [ $1 $2 ]"; fi; }

# Arguments
expect 0 "help" -- --help
contains "$work/out" "Usage: varnoleth-cli" "help"
expect 0 "version" -- --version
contains "$work/out" "varnoleth-cli 0." "version"
expect 2 "no command" --
expect 2 "unknown command" -- frobnicate x
contains "$work/err" 'unknown command "frobnicate"' "unknown command"
lacks "$work/err" "Usage:" "unknown command"
expect 2 "bad number argument" -- set empathy 1,5 "$sample" -o "$work/x.ini"
contains "$work/err" 'VALUE: "1,5" is no number' "bad number argument"
expect 2 "value beyond a single" -- set empathy 1e40 "$sample" -o "$work/x.ini"
expect 2 "standard input twice" -- diff - -
expect 2 "unknown kind" -- set bogus 1 "$sample" -o "$work/x.ini"
expect 2 "set without output" -- set empathy 1 "$sample"
expect 2 "unknown option" -- check --frob "$sample"

# check
expect 0 "check sample" -- check "$sample"
contains "$work/out" "8 sections, 8 named groups" "check sample"
: >"$work/empty.ini"
expect 3 "check empty file" -- check "$work/empty.ini"
contains "$work/err" "nothing to read" "check empty file"
contains "$work/err" "the file is empty" "check empty file"
expect 3 "check missing file" -- check "$work/missing.ini"
contains "$work/err" "no such file" "check missing file"
expect 3 "check folder" -- check "$work"
contains "$work/err" "a folder" "check folder"
printf '\xEF\xBB\xBF' >"$work/bom-only.ini"
expect 3 "check a byte order mark alone" -- check "$work/bom-only.ini"
contains "$work/err" "only a byte order mark" "check a byte order mark alone"
printf '\xFF\xFE[\0R\0e\0p\0]\0\r\0\n\0' >"$work/utf16.ini"
expect 3 "check UTF-16 text" -- check "$work/utf16.ini"
contains "$work/err" "no [RepChangeEffects] section" "check UTF-16 text"
expect 3 "normalize without any section writes nothing" -- normalize "$work/utf16.ini" -o "$work/none.ini"
if [ ! -e "$work/none.ini" ]; then ok; else bad "normalize without any section wrote a file"; fi
expect 0 "check counts findings" -- check "$fixtures/findings.ini"
contains "$work/out" "2 sections, 2 named groups; the reader noticed 8 things" "check counts findings"
expect 1 "check bad number" -- check "$fixtures/bad-number.ini"
contains "$work/err" '"0,5" is an invalid float (file "'"$fixtures/bad-number.ini"'", line 7)' "check bad number"

# normalize: to standard output and to a file, byte for byte
expect 0 "normalize to stdout" -- normalize "$fixtures/small.ini"
if cmp -s "$work/out" "$fixtures/small-normalized.ini"; then ok; else bad "normalize to stdout differs"; fi
expect 0 "normalize to file" -- normalize "$fixtures/small.ini" -o "$work/n.ini"
if cmp -s "$work/n.ini" "$fixtures/small-normalized.ini"; then ok; else bad "normalize to file differs"; fi
expect 1 "normalize into missing folder" -- normalize "$fixtures/small.ini" -o "$work/no/such/n.ini"
contains "$work/err" "Unable to create file" "normalize into missing folder"

# set and multiply
expect 0 "set negative value" -- set object_destruction -0.5 "$sample" -o "$work/s.ini"
if [ "$(grep -c 'object_destruction, -0.5' "$work/s.ini")" -eq 8 ]; then ok; else bad "set: not every group"; fi
expect 0 "multiply empathy" -- multiply empathy 2 "$fixtures/small.ini" -o "$work/m.ini"
contains "$work/m.ini" "empathy_rate = beta_grp, 0.8" "multiply empathy"
contains "$work/m.ini" "empathy_rate = alpha_grp, -0.1" "multiply empathy"
expect 2 "set bad number" -- set empathy abc "$sample" -o "$work/bad.ini"
contains "$work/err" 'VALUE: "abc" is no number' "set bad number"
cp "$fixtures/small.ini" "$work/keep.ini"
expect 1 "multiply overflow" -- multiply random_mission_success 1e40 "$fixtures/small.ini" -o "$work/keep.ini"
contains "$work/err" "Floating point overflow: multiplying the random_mission_success values by 1e40" "multiply overflow"
contains "$work/err" 'at group "alpha_grp"' "multiply overflow"
if cmp -s "$work/keep.ini" "$fixtures/small.ini"; then ok; else bad "overflow changed the output file"; fi
if [ ! -e "$work/bad.ini" ]; then ok; else bad "a failed set wrote its output"; fi

# export-json: names in UTF-8, values as the file shows them
expect 0 "export-json" -- export-json "$fixtures/small.ini"
contains "$work/out" '"name": "gamma_Ä_grp"' "export-json"
contains "$work/out" '"random_mission_abortion": 1e-06' "export-json"
contains "$work/out" '"rate": 0.4' "export-json"

# Standard input and output
expect 0 "normalize standard input to standard output" -- normalize - -o - <"$fixtures/small.ini"
same "$work/out" "$fixtures/small-normalized.ini" "normalize - -o -"
"$cli" set object_destruction -0.5 - -o - <"$sample" | "$cli" check - >"$work/out" 2>"$work/err"
contains "$work/out" "<stdin>: 8 sections, 8 named groups" "set into a pipe"
expect 3 "empty standard input" -- check - </dev/null
contains "$work/err" "standard input is empty" "empty standard input"
expect 1 "bad number on standard input" -- check - <"$fixtures/bad-number.ini"
contains "$work/err" '(file "<stdin>", line 7)' "bad number on standard input"

# A byte order mark at the start is skipped, and never written
{ printf '\xEF\xBB\xBF'; cat "$fixtures/small.ini"; } >"$work/bom.ini"
expect 0 "normalize a file with a byte order mark" -- normalize "$work/bom.ini"
same "$work/out" "$fixtures/small-normalized.ini" "byte order mark"

# Targets that are no regular file are written into, never replaced
if [ "$windows" = native ]; then
  echo "skipped: FIFOs and device nodes (Windows)"
else
mkfifo "$work/fifo"
cat "$work/fifo" >"$work/from-fifo" &
expect 0 "normalize into a FIFO" -- normalize "$fixtures/small.ini" -o "$work/fifo"
wait
same "$work/from-fifo" "$fixtures/small-normalized.ini" "normalize into a FIFO"
is -p "$work/fifo" "FIFO kept"
if [ -z "$windows" ]; then
  ln -s /proc/self/fd/1 "$work/stdout-link" # what /dev/stdout is, made here
  "$cli" normalize "$fixtures/small.ini" -o "$work/stdout-link" | cat >"$work/from-link"
  same "$work/from-link" "$fixtures/small-normalized.ini" "normalize into a link to a pipe"
  is -L "$work/stdout-link" "link kept"
  printf 'kept\n' >"$work/appended"
  "$cli" normalize "$fixtures/small.ini" -o "$work/stdout-link" >>"$work/appended"
  { printf 'kept\n'; cat "$fixtures/small-normalized.ini"; } >"$work/expected-appended"
  same "$work/appended" "$work/expected-appended" "normalize into a link to a file standard output appends to"
fi
if mknod "$work/full" c 1 7 2>/dev/null; then
  expect 1 "normalize into a full device" -- normalize "$fixtures/small.ini" -o "$work/full"
  contains "$work/err" "Stream write error: No space left on device" "normalize into a full device"
  is -c "$work/full" "device kept"
  for cmd in "export-json $sample" "check $sample" "normalize $sample" "set empathy 1 $sample -o -"; do
    # shellcheck disable=SC2086
    "$cli" $cmd >"$work/full" 2>"$work/err"
    got=$?
    if [ "$got" -eq 1 ] && grep -qF "Stream write error" "$work/err"; then ok; else bad "$cmd > full: exit $got"; fi
  done
  for cmd in "lint $sample --symmetry" "diff $sample $fixtures/small.ini"; do
    # shellcheck disable=SC2086
    "$cli" $cmd >"$work/full" 2>"$work/err"
    got=$?
    if [ "$got" -eq 4 ] && grep -qF "Stream write error" "$work/err"; then ok; else bad "$cmd > full: exit $got"; fi
  done
else
  echo "skipped: mknod needs root"
fi
fi # FIFOs and device nodes

# A read-only file of root's, in a folder everyone may write to, is not replaced by another user
if [ -n "$windows" ]; then
  echo "skipped: a second user (Windows build)"
elif [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
  shared="$work/shared"
  mkdir -m 0777 "$shared"
  chmod 0755 "$work"
  cp "$cli" "$shared/cli"
  cp "$sample" "$shared/ro.ini"
  chmod 0444 "$shared/ro.ini"
  if runuser -u nobody -- touch "$shared/probe"; then
    runuser -u nobody -- "$shared/cli" set empathy 1 "$shared/ro.ini" -o "$shared/ro.ini" >"$work/out" 2>"$work/err"
    got=$?
    if [ "$got" -eq 1 ]; then ok; else bad "read-only file: exit $got"; fi
    contains "$work/err" "Unable to create file \"$shared/ro.ini\": Permission denied" "read-only file"
    same "$shared/ro.ini" "$sample" "read-only file"
    if [ "$(stat -c %U:%a "$shared/ro.ini")" = "root:444" ]; then ok; else bad "read-only file changed hands"; fi
  else
    echo "skipped: nobody cannot write to $shared"
  fi
else
  echo "skipped: runuser or the user nobody is not available"
fi

# lint: one finding a line, in line order; exit 0 clean, 1 findings, 3 nothing to read, 4 a file failed
expect 1 "lint findings" -- lint "$fixtures/findings.ini"
f="$fixtures/findings.ini"
cat >"$work/expected" <<EOT
$f:5: warning: event object_destruction again: overrides line 4
$f:6: warning: empathy_rate "beta_grp 0.4" has no comma between group name and number: the line is ignored
$f:7: warning: "alpha_grp" rates itself: a save drops a group's rate towards itself
$f:8: warning: empathy_rate towards "omega_grp": no group bears that name, the line is ignored (a save drops it)
$f:11: warning: unknown key "evnt": the line is ignored
$f:12: warning: unknown event "random_mission_sucess": the line is ignored
$f:13: warning: "0.1234567" is more precise than a save keeps: it is saved as 0.123457
$f:14: warning: empathy_rate towards "alpha_grp" again: overrides line 13
EOT
same "$work/out" "$work/expected" "lint findings"
expect 1 "lint JSON" -- lint --json "$fixtures/findings.ini"
contains "$work/out" '"kind": "override"' "lint JSON"
contains "$work/out" '"related_line": 13' "lint JSON"
contains "$work/out" '"result": "findings"' "lint JSON"
expect 0 "lint what the program wrote" -- lint "$fixtures/small-normalized.ini" "$sample"
if [ ! -s "$work/out" ]; then ok; else bad "lint of a clean file printed"; cat "$work/out"; fi
expect 1 "lint symmetry" -- lint --symmetry "$sample"
contains "$work/out" 'empathy.ini:8: warning: rates of "vn_navy_grp" and "vn_miners_grp" towards each other differ: 0.1 (line 8) and 0.35 (line 33)' "lint symmetry"
expect 3 "lint a missing file" -- lint "$sample" "$work/missing.ini"
contains "$work/out" "missing.ini: error: nothing to read: no such file" "lint a missing file"
expect 4 "lint a bad number" -- lint "$work/missing.ini" "$fixtures/bad-number.ini"
contains "$work/out" "bad-number.ini:7: error: \"0,5\" is an invalid float" "lint a bad number"
expect 1 "lint standard input" -- lint - <"$fixtures/findings.ini"
contains "$work/out" "<stdin>:5: warning:" "lint standard input"
expect 1 "lint a byte order mark" -- lint "$work/bom.ini"
contains "$work/out" "bom.ini:1: warning: UTF-8 byte order mark at the start of the file" "lint a byte order mark"

# diff: by group name and pair; exit 0 same, 1 different, 3 nothing to read, 4 a file failed
expect 0 "diff a file and its normalized form" -- diff "$fixtures/small.ini" "$fixtures/small-normalized.ini"
if [ ! -s "$work/out" ]; then ok; else bad "diff of the same printed"; cat "$work/out"; fi
"$cli" set object_destruction -1 "$fixtures/small.ini" -o "$work/changed.ini"
expect 1 "diff changed values" -- diff "$fixtures/small.ini" "$work/changed.ini"
contains "$work/out" '"alpha_grp": object_destruction -0.03 -> -1' "diff changed values"
contains "$work/out" '"beta_grp": object_destruction 0 -> -1' "diff changed values"
expect 1 "diff groups only in one file" -- diff "$fixtures/small.ini" "$sample"
contains "$work/out" 'only in '"$fixtures"'/small.ini: "alpha_grp"' "diff groups only in one file"
expect 1 "diff JSON" -- diff --json - "$work/changed.ini" <"$fixtures/small.ini"
contains "$work/out" '"same": false' "diff JSON"
contains "$work/out" '"value": "object_destruction"' "diff JSON"
expect 3 "diff a missing file" -- diff "$work/missing.ini" "$sample"
expect 4 "diff a bad number" -- diff "$sample" "$fixtures/bad-number.ini"
expect 2 "diff one file" -- diff "$sample"

# export-csv and import-csv: a spreadsheet's way in and out, by names, all or nothing
expect 0 "export-csv" -- export-csv "$fixtures/small.ini"
contains "$work/out" "group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,alpha_grp,beta_grp," "export-csv"
contains "$work/out" "alpha_grp,-0.03,0.0859,0,0,,0.4,0" "export-csv"
expect 0 "export-csv to a file" -- export-csv "$fixtures/small.ini" -o "$work/t.csv"
expect 0 "import-csv of its own export" -- import-csv "$fixtures/small.ini" "$work/t.csv" -o "$work/same.ini"
same "$work/same.ini" "$fixtures/small-normalized.ini" "import-csv of its own export"
sed 's/^beta_grp,0,0,-0.045,0,-0.05,/beta_grp,2,0,-0.045,0,-0.5,/' "$work/t.csv" >"$work/edited.csv"
expect 0 "import-csv of an edited CSV from standard input" -- import-csv "$fixtures/small.ini" - -o "$work/edited.ini" <"$work/edited.csv"
contains "$work/edited.ini" "event = object_destruction, 2" "import-csv edited"
contains "$work/edited.ini" "empathy_rate = alpha_grp, -0.5" "import-csv edited"
printf 'group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,beta_grp\nalpha_grp,1,,,,oops\n' >"$work/bad.csv"
cp "$fixtures/small.ini" "$work/kept.ini"
expect 1 "import-csv with a bad cell changes nothing" -- import-csv "$fixtures/small.ini" "$work/bad.csv" -o "$work/kept.ini"
contains "$work/err" '"oops" is an invalid float (file "'"$work/bad.csv"'", line 2, column 6)' "import-csv bad cell"
same "$work/kept.ini" "$fixtures/small.ini" "import-csv bad cell"
expect 3 "import-csv of a missing CSV, as of a missing IN" -- import-csv "$fixtures/small.ini" "$work/missing.csv" -o "$work/x.ini"
contains "$work/err" "nothing to read in \"$work/missing.csv\": no such file" "import-csv of a missing CSV"
expect 2 "import-csv without output" -- import-csv "$fixtures/small.ini" "$work/t.csv"

# merge: OURS and THEIRS, two edited copies of BASE, by group name and pair; exit 0 merged,
# 1 a conflict not settled (nothing written), 2 usage, 3 nothing to read, 4 a file failed
base="$fixtures/small.ini"
sed 's/beta_grp, 0.400000/beta_grp, 0.5/' "$base" >"$work/ours.ini"
# theirs in the program's layout: another text, yet only one value changed
sed 's/alpha_grp, -0.05/alpha_grp, -0.2/' "$fixtures/small-normalized.ini" >"$work/theirs.ini"
expect 0 "merge changes of both sides" -- merge "$base" "$work/ours.ini" "$work/theirs.ini" -o "$work/merged.ini"
if [ ! -s "$work/err" ]; then ok; else bad "a clean merge printed"; cat "$work/err"; fi
"$cli" diff "$base" "$work/merged.ini" >"$work/changes"
printf '%s\n' '"alpha_grp": empathy_rate towards "beta_grp" 0.4 -> 0.5' \
  '"beta_grp": empathy_rate towards "alpha_grp" -0.05 -> -0.2' >"$work/expected"
same "$work/changes" "$work/expected" "merge changes of both sides"
expect 0 "merge a reformatted copy as unchanged" -- merge "$base" "$fixtures/small-normalized.ini" "$work/theirs.ini" -o -
same "$work/out" "$work/theirs.ini" "merge a reformatted copy as unchanged"
expect 0 "merge from standard input to standard output" -- merge "$base" - "$work/theirs.ini" -o - <"$work/ours.ini"
same "$work/out" "$work/merged.ini" "merge from standard input to standard output"
cp "$work/ours.ini" "$work/ours-target.ini"
expect 0 "merge into OURS, as git asks" -- merge "$base" "$work/ours-target.ini" "$work/theirs.ini" -o "$work/ours-target.ini"
same "$work/ours-target.ini" "$work/merged.ini" "merge into OURS, as git asks"

sed 's/object_destruction, -0.03/object_destruction, -2/; s/beta_grp, 0.400000/beta_grp, 0.5/' "$base" >"$work/ours2.ini"
sed 's/object_destruction, -0.03/object_destruction, -1/; s/beta_grp, 0.4/beta_grp, 0.6/' \
  "$fixtures/small-normalized.ini" >"$work/theirs2.ini"
cp "$work/ours2.ini" "$work/kept2.ini"
expect 1 "merge conflicts" -- merge "$base" "$work/kept2.ini" "$work/theirs2.ini" -o "$work/kept2.ini"
o="$work/kept2.ini" t="$work/theirs2.ini"
cat >"$work/expected" <<EOT
$o:4: conflict: event object_destruction of "alpha_grp": base -0.03, ours -2, theirs -1 ($t:3)
$o:6: conflict: rate "alpha_grp" → "beta_grp": base 0.4, ours 0.5, theirs 0.6 ($t:7)
varnoleth-cli: 2 conflicts are not settled, nothing was written (--prefer ours or --prefer theirs settles them)
EOT
same "$work/err" "$work/expected" "merge conflicts"
same "$work/kept2.ini" "$work/ours2.ini" "merge conflicts leave OURS as it was"
if [ ! -s "$work/out" ]; then ok; else bad "merge conflicts printed on standard output"; fi
expect 1 "merge conflicts with labels and standard input" -- merge -L base -L mod.ini -L other "$base" - "$t" -o "$work/none.ini" <"$work/ours2.ini"
contains "$work/err" 'mod.ini:6: conflict: rate "alpha_grp" → "beta_grp": base 0.4, ours 0.5, theirs 0.6 (other:7)' "merge labels"
if [ ! -e "$work/none.ini" ]; then ok; else bad "merge with conflicts wrote its output"; fi
for side in ours theirs; do
  expect 0 "merge --prefer $side" -- merge "$base" "$work/ours2.ini" "$t" -o "$work/prefer-$side.ini" --prefer $side
  contains "$work/err" "$work/ours2.ini:6: conflict (took $side): rate" "merge --prefer $side"
done
contains "$work/prefer-ours.ini" "event = object_destruction, -2" "merge --prefer ours"
contains "$work/prefer-ours.ini" "empathy_rate = beta_grp, 0.5" "merge --prefer ours"
contains "$work/prefer-theirs.ini" "event = object_destruction, -1" "merge --prefer theirs"
contains "$work/prefer-theirs.ini" "empathy_rate = beta_grp, 0.6" "merge --prefer theirs"

# A group deleted on one side and changed on the other; names shown in UTF-8
sed 's/gamma_\xC4_grp, 0.25/gamma_\xC4_grp, 0.5/' "$base" >"$work/ours3.ini"
head -n 16 "$fixtures/small-normalized.ini" | grep -v gamma >"$work/theirs3.ini"
expect 1 "merge a group deleted and changed" -- merge "$base" "$work/ours3.ini" "$work/theirs3.ini" -o "$work/x.ini"
contains "$work/err" "$work/ours3.ini:13: conflict: group \"gamma_Ä_grp\": deleted in theirs, changed in ours: rate \"beta_grp\" → \"gamma_Ä_grp\": base 0.25, ours 0.5" "merge a group deleted and changed"
expect 0 "merge --prefer theirs deletes it" -- merge "$base" "$work/ours3.ini" "$work/theirs3.ini" -o - --prefer theirs
same "$work/out" "$work/theirs3.ini" "merge --prefer theirs deletes it"

expect 1 "merge JSON" -- merge --json "$base" "$work/ours2.ini" "$t" -o "$work/x.ini"
contains "$work/out" '{"conflict": "value", "group": "alpha_grp", "occurrence": 1, "value": "object_destruction", "base": -0.03, "ours": -2.0, "theirs": -1.0, "ours_line": 4, "theirs_line": 3, "settled": false, "took": null}' "merge JSON"
contains "$work/out" '"towards": "beta_grp"' "merge JSON"
contains "$work/out" '"written": false' "merge JSON"
if [ "$(grep -c '^    {"conflict"' "$work/out")" -eq 2 ]; then ok; else bad "merge JSON: not one conflict a line"; cat "$work/out"; fi
if ! command -v python3 >/dev/null || python3 -c 'import json, sys; json.load(sys.stdin)' <"$work/out"; then ok; else bad "merge JSON does not parse"; fi
expect 0 "merge JSON settled" -- merge --json "$base" "$work/ours2.ini" "$t" -o "$work/x.ini" --prefer theirs
contains "$work/out" '"took": "theirs"' "merge JSON settled"
contains "$work/out" '"written": true' "merge JSON settled"
if [ ! -s "$work/err" ]; then ok; else bad "merge --json printed on standard error"; cat "$work/err"; fi

: >"$work/empty-base.ini"
expect 1 "merge without a base: both added every group" -- merge "$work/empty-base.ini" "$work/ours.ini" "$work/theirs.ini" -o "$work/x.ini"
contains "$work/err" 'rate "alpha_grp" → "beta_grp": not in base, ours 0.5, theirs 0.4' "merge without a base"
expect 3 "merge a missing base" -- merge "$work/missing.ini" "$work/ours.ini" "$work/theirs.ini" -o "$work/x.ini"
contains "$work/err" "no such file" "merge a missing base"
expect 3 "merge an empty OURS" -- merge "$base" "$work/empty-base.ini" "$work/theirs.ini" -o "$work/x.ini"
expect 4 "merge a bad number" -- merge "$base" "$fixtures/bad-number.ini" "$work/theirs.ini" -o "$work/x.ini"
expect 4 "merge into a missing folder" -- merge "$base" "$work/ours.ini" "$work/theirs.ini" -o "$work/no/such/x.ini"
contains "$work/err" "Unable to create file" "merge into a missing folder"
expect 2 "merge without output" -- merge "$base" "$work/ours.ini" "$work/theirs.ini"
expect 2 "merge JSON to standard output" -- merge --json "$base" "$work/ours.ini" "$work/theirs.ini" -o -
expect 2 "merge --prefer of no side" -- merge "$base" "$work/ours.ini" "$work/theirs.ini" -o "$work/x.ini" --prefer both
expect 2 "merge with four labels" -- merge -L a -L b -L c -L d "$base" "$work/ours.ini" "$work/theirs.ini" -o "$work/x.ini"
expect 2 "merge standard input twice" -- merge "$base" - - -o "$work/x.ini"
if [ -c "$work/full" ]; then
  expect 4 "merge into a full device" -- merge "$base" "$work/ours.ini" "$work/theirs.ini" -o "$work/full"
  contains "$work/err" "Stream write error" "merge into a full device"
fi

# ---------------------------------------------------------------------------
# Targets, escaping, CSV formulas, JSON in bounded memory (the command line,
# second round). Cases of reading inputs (pipes, FIFOs) stand elsewhere.
# ---------------------------------------------------------------------------
normalized="$fixtures/small-normalized.ini"
posix=yes
[ -n "$windows" ] && posix=

# Paths that name one of the process's descriptors are written through it, at
# its place: where the shell appends, the text is appended, nothing is replaced.
if [ -n "$posix" ]; then
  # name | redirection made in the subshell | -o | the file that takes the text
  while IFS='|' read -r name redirect target file; do
    printf 'old line\n' >"$work/$file"
    ( eval "exec $redirect"; eval "\"\$cli\" normalize \"\$fixtures/small.ini\" -o $target" )
    got=$?
    { printf 'old line\n'; cat "$normalized"; } >"$work/expected"
    if [ "$got" -eq 0 ]; then ok; else bad "$name: exit $got"; fi
    same "$work/$file" "$work/expected" "$name"
    is -f "$work/$file" "$name: still a file"
  done <<'EOT'
-o /dev/stderr with 2>> log|2>>"$work/log"|/dev/stderr|log
-o /dev/fd/5 with exec 5>> f|5>>"$work/f5"|/dev/fd/5|f5
-o /proc/self/fd/5 with exec 5>> f|5>>"$work/f5"|/proc/self/fd/5|f5
-o /dev/stdout with >> f|>>"$work/o5"|/dev/stdout|o5
-o the very file 2>> appends to|2>>"$work/log"|"$work/log"|log
EOT
  expect 1 "a descriptor that is not open" -- normalize "$fixtures/small.ini" -o /dev/fd/9
  contains "$work/err" 'Unable to create file "/dev/fd/9": Bad file descriptor' "a descriptor that is not open"
  cp "$fixtures/small.ini" "$work/input.ini"
  expect 1 "a descriptor open for reading only" -- normalize "$work/input.ini" -o /dev/stdin <"$work/input.ini"
  same "$work/input.ini" "$fixtures/small.ini" "a descriptor open for reading only is left alone"
fi

# Regular files keep what they are: the file a dangling link names is made and
# the link stays; a second name sees the new text; another user's file keeps
# its owner; a writable file in a folder that takes no new file is written in place.
if [ -n "$posix" ]; then
  mkdir -p "$work/links/sub"
  ln -s ../made.ini "$work/links/sub/dangling"
  expect 0 "a dangling link" -- normalize "$fixtures/small.ini" -o "$work/links/sub/dangling"
  is -L "$work/links/sub/dangling" "a dangling link stays a link"
  same "$work/links/made.ini" "$normalized" "a dangling link: the file it names is made"

  printf 'old\n' >"$work/first.ini"
  ln "$work/first.ini" "$work/second.ini"
  expect 0 "a second hard link" -- normalize "$fixtures/small.ini" -o "$work/first.ini"
  same "$work/second.ini" "$normalized" "a second hard link sees the new text"
  if [ "$(stat -c %h "$work/first.ini")" = 2 ]; then ok; else bad "a second hard link was parted"; fi

  if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && command -v runuser >/dev/null; then
    printf 'old\n' >"$work/theirs.ini"
    chown nobody "$work/theirs.ini"
    chmod 0640 "$work/theirs.ini"
    owner=$(stat -c '%U:%G %a' "$work/theirs.ini")
    expect 0 "root saves another user's file" -- normalize "$fixtures/small.ini" -o "$work/theirs.ini"
    same "$work/theirs.ini" "$normalized" "root saves another user's file"
    if [ "$(stat -c '%U:%G %a' "$work/theirs.ini")" = "$owner" ]; then ok; else
      bad "root saves another user's file: $(stat -c '%U:%G %a' "$work/theirs.ini"), was $owner"; fi

    mkdir -m 0755 "$work/closed"
    printf 'old\n' >"$work/closed/open.ini"
    chmod 0666 "$work/closed/open.ini"
    chmod 0555 "$work/closed"
    chmod 0755 "$work"
    cp "$cli" "$work/cli-copy"
    runuser -u nobody -- "$work/cli-copy" normalize "$fixtures/small.ini" -o "$work/closed/open.ini" 2>"$work/err"
    got=$?
    if [ "$got" -eq 0 ]; then ok; else bad "a writable file in a closed folder: exit $got"; cat "$work/err"; fi
    same "$work/closed/open.ini" "$normalized" "a writable file in a closed folder is written in place"
    runuser -u nobody -- "$work/cli-copy" normalize "$fixtures/small.ini" -o "$work/closed/new.ini" 2>"$work/err"
    got=$?
    if [ "$got" -eq 1 ]; then ok; else bad "a new file in a closed folder: exit $got"; fi
    contains "$work/err" "Unable to create file \"$work/closed/new.ini\": Permission denied" "a new file in a closed folder"
    if [ "$(ls -A "$work/closed")" = open.ini ]; then ok; else bad "a closed folder holds $(ls -A "$work/closed")"; fi
    chmod 0755 "$work/closed"
  else
    echo "skipped: another user's file and a closed folder need root, runuser and the user nobody"
  fi
fi

# A large file for the signals and the memory bounds: 2000 groups, every pair
# rated (134 MB), and the same with other rates.
if [ -n "$posix" ]; then
  for i in $(seq 0 1999); do
    printf '[RepChangeEffects]\r\ngroup = fc_grp_%d\r\nevent = object_destruction, -0.05\r\n' "$i"
  done >"$work/names.ini"
  "$cli" set empathy 0.25 "$work/names.ini" -o "$work/big.ini"
  "$cli" set empathy 0.5 "$work/big.ini" -o "$work/big2.ini"
fi

# Ctrl-C, Ctrl-\, SIGTERM and SIGHUP during a save: the program ends by the
# signal, the target is as it was, and no temporary file is left.
if [ -n "$posix" ] && env --default-signal=INT,QUIT true 2>/dev/null; then
  mkdir "$work/signals"
  # What a save that ends before its signal writes: such a run is tried again,
  # so the outcome never depends on how the signal and the save's end meet.
  "$cli" multiply empathy 2 "$work/big.ini" -o "$work/saved-whole.ini"
  for signal in INT QUIT TERM HUP; do
    printf 'kept\n' >"$work/signals/target.ini"
    caught=
    for attempt in 1 2 3 4 5 6 7 8; do
      env --default-signal=INT,QUIT "$cli" multiply empathy 2 "$work/big.ini" -o "$work/signals/target.ini" &
      pid=$!
      sent=
      while kill -0 "$pid" 2>/dev/null; do
        if ls "$work/signals"/.target.ini.varnoleth-* >/dev/null 2>&1; then
          kill -s "$signal" "$pid" 2>/dev/null && sent=yes
          break
        fi
      done
      wait "$pid" 2>"$work/wait-err" # the shell's word on a job a signal ended
      got=$?
      if [ -n "$sent" ] && [ "$(cat "$work/signals/target.ini")" = kept ]; then
        caught=yes
        break
      fi
      if ! cmp -s "$work/signals/target.ini" "$work/saved-whole.ini" && [ "$(cat "$work/signals/target.ini")" != kept ]; then
        bad "$signal during a save left a damaged target"
        break
      fi
      printf 'kept\n' >"$work/signals/target.ini" # the save was done before the signal came
    done
    if [ -z "$caught" ]; then
      echo "skipped: $signal: every save ended before its signal came"
      continue
    fi
    if [ "$got" -eq $((128 + $(kill -l "$signal"))) ]; then ok; else bad "$signal during a save: exit $got"; show "$work/wait-err"; fi
    if [ "$(ls -A "$work/signals")" = target.ini ]; then ok; else bad "$signal during a save left $(ls -A "$work/signals")"; fi
  done
  # A file size limit reached while writing ends the program by SIGXFSZ, with
  # no signal to time: the same outcome.
  if [ -z "$emulated" ]; then
    printf 'kept\n' >"$work/signals/target.ini"
    { (ulimit -f 1000 && exec "$cli" multiply empathy 2 "$work/big.ini" -o "$work/signals/target.ini"); } 2>/dev/null
    got=$?
    if [ "$got" -eq $((128 + $(kill -l XFSZ))) ]; then ok; else bad "a file size limit during a save: exit $got"; fi
    if [ "$(cat "$work/signals/target.ini")" = kept ]; then ok; else bad "a file size limit during a save changed the target"; fi
    if [ "$(ls -A "$work/signals")" = target.ini ]; then ok; else bad "a file size limit during a save left $(ls -A "$work/signals")"; fi
  else
    echo "skipped: a file size limit under an emulator (it limits the emulator too)"
  fi
else
  echo "skipped: signals (Windows, or no env --default-signal)"
fi

# Bytes of a file never reach the terminal raw: escapes shown as \x1b, a NUL
# does not cut the message, long texts are shortened with their length.
esc=$(printf '\033')
printf '[RepChangeEffects]\r\ngroup = a\033b\r\nk\033[2J = 1\r\nevent = object_destruction, 1\033[2J\0x\r\n' >"$work/escape.ini"
expect 1 "an escape in a bad number" -- check "$work/escape.ini"
contains "$work/err" '"1\x1b[2J\x00x" is an invalid float (file "'"$work/escape.ini"'", line 4)' "an escape in a bad number"
lacks "$work/err" "$esc" "an escape in a bad number"
expect 4 "an escape in lint" -- lint "$work/escape.ini"
contains "$work/out" 'escape.ini:3: warning: unknown key "k\x1b[2J": the line is ignored' "an escape in lint"
contains "$work/out" 'escape.ini:4: error: "1\x1b[2J\x00x" is an invalid float' "an escape in lint"
lacks "$work/out" "$esc" "an escape in lint"
printf '[RepChangeEffects]\r\ngroup = a\033b\r\n[RepChangeEffects]\r\ngroup = c\r\n' >"$work/escape-names.ini"
expect 1 "an escape in diff" -- diff "$work/escape-names.ini" "$fixtures/small.ini"
contains "$work/out" 'escape-names.ini: "a\x1bb"' "an escape in diff"
lacks "$work/out" "$esc" "an escape in diff"
{ printf '[RepChangeEffects]\r\ngroup = a\r\nevent = object_destruction, 1'; printf '%0100000d' 0; printf 'x\r\n'; } >"$work/long.ini"
expect 1 "a long bad number is shortened" -- check "$work/long.ini"
contains "$work/err" "…\" (100002 characters) is an invalid float" "a long bad number is shortened"
if [ "$(wc -c <"$work/err")" -lt 400 ]; then ok; else bad "a long bad number: $(wc -c <"$work/err") bytes of message"; fi
expect 4 "lint JSON keeps the text whole" -- lint --json "$work/escape.ini" "$work/long.ini"
contains "$work/out" '"message": "unknown key \"k\u001b[2J\": the line is ignored"' "lint JSON keeps the text whole"
contains "$work/out" '"message": "\"1\u001b[2J\u0000x\" is an invalid float"' "lint JSON keeps the text whole"
if grep -q "0000000000x\\\\\" is an invalid float" "$work/out" && [ "$(wc -c <"$work/out")" -gt 100000 ]; then ok; else
  bad "lint JSON shortened a long number"; fi
if [ -n "$posix" ]; then # Windows allows no control character in a file name
  expect 3 "an escape in a path" -- check "$work/no${esc}such.ini"
  contains "$work/err" "no\\x1bsuch.ini\": no such file" "an escape in a path"
  lacks "$work/err" "$esc" "an escape in a path"
fi

# Names a spreadsheet would run as formulas get a leading ' in a CSV, and lose
# exactly that one on the way back; numbers never change; lint tells of them.
{
  for name in '=1+2' '+1' '-1+1' '@SUM(A1)' "'=x" 'plain'; do
    printf '[RepChangeEffects]\r\ngroup = %s\r\nevent = object_destruction, -0.5\r\n' "$name"
  done
} >"$work/formulas.ini"
expect 0 "export-csv guards formulas" -- export-csv "$work/formulas.ini" -o "$work/formulas.csv"
head -n 1 "$work/formulas.csv" | tr -d '\r' | tr ',' '\n' | tail -n 6 >"$work/header-cells"
printf '%s\n' "'=1+2" "'+1" "'-1+1" "'@SUM(A1)" "''=x" 'plain' >"$work/expected"
same "$work/header-cells" "$work/expected" "export-csv guards formulas in the header"
contains "$work/formulas.csv" "'@SUM(A1),-0.5,0,0,0,0,0,0,,0,0" "export-csv guards formulas, numbers as they are"
"$cli" normalize "$work/formulas.ini" -o "$work/formulas-normalized.ini"
"$cli" set object_destruction 3 "$work/formulas.ini" -o "$work/formulas-3.ini"
expect 0 "import-csv takes the guard away" -- import-csv "$work/formulas-3.ini" "$work/formulas.csv" -o "$work/formulas-back.ini"
same "$work/formulas-back.ini" "$work/formulas-normalized.ini" "import-csv takes the guard away"
expect 1 "lint tells of formulas" -- lint "$work/formulas.ini"
for line in 2 5 8 11; do
  contains "$work/out" "formulas.ini:$line: warning: group name" "lint tells of formulas at line $line"
done
if [ "$(grep -c 'formula' "$work/out")" -eq 4 ]; then ok; else bad "lint tells of $(grep -c formula "$work/out") formulas"; fi

# Smaller ones
expect 0 "set takes -.5 as a number" -- set object_destruction -.5 "$sample" -o -
if [ "$(grep -c 'object_destruction, -0.5' "$work/out")" -eq 8 ]; then ok; else bad "set -.5: not every group"; fi
expect 0 "multiply takes -1e0 before -o" -- multiply empathy -1e0 -o "$work/negated.ini" "$fixtures/small.ini"
contains "$work/negated.ini" "empathy_rate = beta_grp, -0.4" "multiply -1e0"
expect 2 "set takes -inf as a value, and it is no number" -- set object_destruction -inf "$sample" -o -
contains "$work/err" 'VALUE: "-inf" is no number' "set -inf"
expect 0 "empathy_rate is a kind" -- set empathy_rate 0.5 "$fixtures/small.ini" -o -
contains "$work/out" "empathy_rate = beta_grp, 0.5" "empathy_rate is a kind"
expect 0 "export-json -o" -- export-json "$fixtures/small.ini" -o "$work/small.json"
contains "$work/small.json" '"name": "gamma_Ä_grp"' "export-json -o"
if [ ! -s "$work/out" ]; then ok; else bad "export-json -o also printed"; fi
printf '[RepChangeEffects]\r\ngroup = x,y\r\n[RepChangeEffects]\r\ngroup = b\r\n' >"$work/comma.ini"
expect 1 "lint: a comma in a name at its group line" -- lint "$work/comma.ini"
contains "$work/out" 'comma.ini:2: warning: group name "x,y" holds a comma' "lint: a comma in a name at its group line"
printf 'group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,alpha_grp,beta_grp\r\nbeta_grp,,,,,0.5,0.25\r\n' >"$work/self.csv"
expect 1 "import-csv refuses a filled cell towards a group itself" -- import-csv "$fixtures/small.ini" "$work/self.csv" -o "$work/self.ini"
contains "$work/err" 'the cell of group "beta_grp" towards itself must be empty' "import-csv self cell"
contains "$work/err" '(file "'"$work/self.csv"'", line 2, column 7)' "import-csv self cell"
if [ ! -e "$work/self.ini" ]; then ok; else bad "import-csv self cell wrote its output"; fi

# Nothing to read says honestly what the file holds.
printf '\r\n\n   \r\n' >"$work/blank.ini"
printf '; only\r\n\r\n; comments\r\n' >"$work/comments.ini"
printf 'hello\r\nworld\r\n' >"$work/text.ini"
printf '\177ELF\002\001\001\000\000\000\000' >"$work/binary.ini"
printf '[\0R\0e\0p\0]\0\r\0\n\0' >"$work/utf16-unmarked.ini"
while IFS='|' read -r file says; do
  expect 3 "nothing to read in $file" -- check "$work/$file"
  contains "$work/err" "no [RepChangeEffects] section: $says" "nothing to read in $file"
  lacks "$work/err" "binary file or UTF-16" "nothing to read in $file"
done <<'EOT'
blank.ini|the file holds only blank lines
comments.ini|the file holds only blank lines and comments
text.ini|none of its 2 lines of text opens one
binary.ini|the file holds NUL bytes, as a binary file does
utf16-unmarked.ini|the file looks like UTF-16 text without a byte order mark
utf16.ini|the file is UTF-16 text
EOT
expect 3 "nothing to read on standard input" -- check - <"$work/blank.ini"
contains "$work/err" "no [RepChangeEffects] section: the file holds only blank lines" "nothing to read on standard input"
expect 3 "a missing IN, as a missing CSV" -- import-csv "$work/missing.ini" "$work/self.csv" -o "$work/x.ini"

# A failed write names what it was writing; --help and --version fail too.
if [ -n "$posix" ] && [ -c "$work/full" ]; then
  expect 1 "a full device is named" -- normalize "$fixtures/small.ini" -o "$work/full"
  contains "$work/err" "Stream write error: No space left on device (file \"$work/full\")" "a full device is named"
  "$cli" normalize "$fixtures/small.ini" >"$work/full" 2>"$work/err"
  contains "$work/err" 'Stream write error: No space left on device (file "<stdout>")' "standard output is named"
  for args in "--help" "--version" "diff --help"; do
    # shellcheck disable=SC2086
    "$cli" $args >"$work/full" 2>"$work/err"
    got=$?
    if [ "$got" -eq 1 ] && grep -qF "Stream write error" "$work/err"; then ok; else bad "$args > full: exit $got"; fi
  done
else
  echo "skipped: a full device needs root"
fi

# JSON of 2000 groups in bounded memory: each command runs under an address
# space limit far below what a document of the whole output takes, and any
# command out of memory says so and fails, never aborts.
if [ -n "$posix" ] && command -v prlimit >/dev/null; then
  # Under an emulator the limit holds the emulator's own mappings too, which
  # at 512 MB leave the program too little to run at all: 1 GB there, still
  # far below a document of the whole output (1.3 to 5.4 GB).
  limit_mb=512
  [ -n "$emulated" ] && limit_mb=1024
  bounded() { prlimit --as=$((limit_mb * 1024 * 1024)) "$cli" "$@"; }
  { printf '[RepChangeEffects]\ngroup = a\n'; yes 'junk line' | head -c 15000000; } >"$work/junk.ini"
  {
    printf 'group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion'
    printf '%50000000s' '' | tr ' ' ','
    printf '\r\nfc_grp_1,1\r\n'
  } >"$work/commas.csv"
  while IFS='|' read -r name code args; do
    # shellcheck disable=SC2086
    eval "bounded $args" 2>"$work/err" | tail -c 2 >"$work/tail"
    got=${PIPESTATUS[0]}
    if [ "$got" -eq "$code" ]; then ok; else bad "$name in bounded memory: exit $got"; cat "$work/err"; fi
    if [ "$(od -An -c "$work/tail" | tr -d ' ')" = '}\n' ]; then ok; else bad "$name in bounded memory: cut short"; fi
  done <<'EOT'
export-json|0|export-json "$work/big.ini"
diff --json|1|diff --json "$work/big.ini" "$work/big2.ini"
lint --json of junk lines|1|lint --json "$work/junk.ini"
lint --json --symmetry|0|lint --json --symmetry "$work/big.ini" "$work/big.ini"
EOT
  bounded import-csv "$work/big.ini" "$work/commas.csv" -o "$work/imported.ini" 2>"$work/err"
  got=$?
  if [ "$got" -eq 0 ]; then ok; else bad "import-csv of a header of commas in bounded memory: exit $got"; cat "$work/err"; fi
  contains "$work/imported.ini" "group = fc_grp_1" "import-csv of a header of commas"
  if [ -z "$emulated" ]; then
    prlimit --as=$((20 * 1024 * 1024)) "$cli" export-json "$work/big.ini" >"$work/oom.json" 2>"$work/err"
    got=$?
    if [ "$got" -eq 1 ]; then ok; else bad "out of memory: exit $got"; show "$work/err"; fi
    contains "$work/err" "varnoleth-cli: out of memory" "out of memory"
  else
    echo "skipped: out of memory under an emulator (it needs more than the limit itself)"
  fi
else
  echo "skipped: memory bounds (no prlimit)"
fi

# add-group and rename: the editor's name rules (cleaned; refused when empty or used);
# a refused name, or a name no group bears, is a usage error (2) and nothing is written
small="$fixtures/small.ini"
expect 0 "add-group" -- add-group new_grp "$small" -o "$work/added.ini"
contains "$work/added.ini" "group = new_grp" "add-group"
if [ "$(grep -c 'empathy_rate = new_grp, 0' "$work/added.ini")" -eq 3 ]; then ok; else bad "add-group: not every group rates it 0"; fi
if [ ! -s "$work/err" ]; then ok; else bad "add-group of a clean name printed"; cat "$work/err"; fi
expect 0 "add-group --like" -- add-group "beta copy" --like beta_grp - -o - <"$small"
contains "$work/err" 'note: "beta copy" is written as "beta_copy"' "add-group --like"
tr -d '\r' <"$work/out" | grep -a -A7 '^group = beta_copy$' >"$work/copy"
cat >"$work/expected" <<EOT
group = beta_copy
event = object_destruction, 0
event = random_mission_success, 0
event = random_mission_failure, -0.045
event = random_mission_abortion, 0
empathy_rate = alpha_grp, -0.05
empathy_rate = beta_grp, 0
empathy_rate = gamma_$(printf '\xC4')_grp, 0.25
EOT
same "$work/copy" "$work/expected" "add-group --like: its values and rates, 0 towards the group it copies"
tr -d '\r' <"$work/out" | grep -a -A8 '^group = alpha_grp$' >"$work/alpha"
contains "$work/alpha" "empathy_rate = beta_copy, 0.4" "add-group --like: the others rate it as they rate beta_grp"
tr -d '\r' <"$work/out" | grep -a -A8 '^group = beta_grp$' >"$work/beta"
contains "$work/beta" "empathy_rate = beta_copy, 0" "add-group --like: the group it copies rates it 0"
cp "$small" "$work/kept.ini"
for refused in "beta_grp|Name Used: a group of \"$work/kept.ini\" is named \"beta_grp\" already" \
               "beta-grp|Name Used: \"beta-grp\" becomes \"beta_grp\", and a group" \
               " |NAME is empty once blanks are trimmed"; do
  expect 2 "add-group ${refused%%|*}" -- add-group "${refused%%|*}" "$work/kept.ini" -o "$work/kept.ini"
  contains "$work/err" "${refused#*|}" "add-group ${refused%%|*}"
done
expect 2 "add-group --like of no group" -- add-group x --like beta "$work/kept.ini" -o "$work/kept.ini"
contains "$work/err" "--like: no group of \"$work/kept.ini\" bears the name \"beta\"; nothing was written" "add-group --like of no group"
same "$work/kept.ini" "$small" "refused add-groups leave the file"
expect 3 "add-group to nothing" -- add-group x "$work/missing.ini" -o "$work/x.ini"
expect 2 "add-group without output" -- add-group x "$small"

cp "$small" "$work/renamed.ini"
expect 0 "rename in place" -- rename alpha_grp alpha_prime_grp "$work/renamed.ini" -o "$work/renamed.ini"
contains "$work/renamed.ini" "group = alpha_prime_grp" "rename"
contains "$work/renamed.ini" "empathy_rate = alpha_prime_grp, -0.05" "rename: the rates towards it follow it"
lacks "$work/renamed.ini" "alpha_grp" "rename"
if [ -z "$windows" ]; then # Windows hands a program its arguments in its own code page
  expect 0 "rename a name in UTF-8" -- rename "gamma_Ä_grp" gamma_grp "$small" -o -
  contains "$work/out" "empathy_rate = gamma_grp, 0.25" "rename a name in UTF-8"
fi
for refused in "beta_grp|Name Used: a group of \"$work/kept.ini\" is named \"beta_grp\" already" \
               "alpha_grp|Name Used" "beta grp|Name Used: \"beta grp\" becomes \"beta_grp\"" \
               " |NEW is empty once blanks are trimmed"; do
  expect 2 "rename to ${refused%%|*}" -- rename alpha_grp "${refused%%|*}" "$work/kept.ini" -o "$work/kept.ini"
  contains "$work/err" "${refused#*|}" "rename to ${refused%%|*}"
done
expect 2 "rename no group" -- rename omega_grp x "$work/kept.ini" -o "$work/kept.ini"
contains "$work/err" "OLD: no group of \"$work/kept.ini\" bears the name \"omega_grp\"" "rename no group"
same "$work/kept.ini" "$small" "refused renames leave the file"
printf '[RepChangeEffects]\ngroup = twin_grp\n[RepChangeEffects]\ngroup = twin_grp\n' >"$work/twins.ini"
expect 0 "rename where two groups bear the name" -- rename twin_grp first_grp "$work/twins.ini" -o -
contains "$work/err" 'note: 2 groups bear the name "twin_grp"; the first of them (section 1) is the one renamed' "rename twins"
if [ "$(tr -d '\r' <"$work/out" | grep '^group = ' | tr '\n' ' ')" = "group = first_grp group = twin_grp " ]; then ok; else bad "rename twins: not the first"; fi

# --labels: readable names beside the names in lint, diff and export-csv; a bad line or an
# unknown name of the labels file is a warning on standard error, the rest used, the exit code the same
printf 'group,label\r\nvn_navy_grp,Vanir Navy\r\nbad line\r\nvn_police_grp,"Vanir Police, the"\r\nnobody_grp,Nobody\r\n' >"$work/labels.csv"
cat >"$work/expected-warnings" <<EOT
$work/labels.csv:3: warning: a line holds two cells, a group name and its label; this one holds 1
$work/labels.csv:5: warning: no group bears the name "nobody_grp"
EOT
expect 1 "lint --labels" -- lint --symmetry --labels "$work/labels.csv" "$sample"
contains "$work/out" 'empathy.ini:8: warning: rates of "vn_navy_grp" (Vanir Navy) and "vn_miners_grp" towards each other differ' "lint --labels"
contains "$work/out" '"vn_police_grp" (Vanir Police, the)' "lint --labels"
same "$work/err" "$work/expected-warnings" "lint --labels: the labels file's problems"
expect 0 "lint --labels of a clean file keeps its exit code" -- lint --labels "$work/labels.csv" "$sample"
expect 1 "diff --labels" -- diff --labels - "$sample" "$work/s.ini" <"$work/labels.csv"
contains "$work/out" '"vn_navy_grp" (Vanir Navy): object_destruction -0.03 -> -0.5' "diff --labels"
contains "$work/out" '"vn_miners_grp": object_destruction' "diff --labels"
contains "$work/err" "<stdin>:5: warning: no group bears the name" "diff --labels from standard input"
expect 0 "export-csv --labels" -- export-csv --labels "$work/labels.csv" "$sample" -o "$work/labelled.csv"
contains "$work/labelled.csv" "$(printf '\xEF\xBB\xBF')group,label,object_destruction," "export-csv --labels"
contains "$work/labelled.csv" 'vn_police_grp,"Vanir Police, the",-0.025,' "export-csv --labels"
contains "$work/labelled.csv" 'vn_miners_grp,,-0.02,' "export-csv --labels"
same "$work/err" "$work/expected-warnings" "export-csv --labels: the labels file's problems"
expect 0 "import-csv leaves the label column out" -- import-csv "$sample" "$work/labelled.csv" -o "$work/from-labelled.ini"
"$cli" normalize "$sample" -o "$work/sample-normalized.ini"
same "$work/from-labelled.ini" "$work/sample-normalized.ini" "import-csv of a labelled export"
expect 4 "lint with a missing labels file" -- lint --labels "$work/missing.csv" "$sample"
contains "$work/err" "Unable to open file" "lint with a missing labels file"
expect 1 "export-csv with a missing labels file" -- export-csv --labels "$work/missing.csv" "$sample"
expect 2 "--labels with --json" -- diff --json --labels "$work/labels.csv" "$sample" "$sample"
expect 2 "--labels and an input from standard input" -- lint --labels - - <"$sample"
# Inputs that are streams: a FIFO, /dev/stdin from a pipe, a process
# substitution or a character device is read to its end, as "-" is, for every
# input of every command; a folder is nothing to read; "-" only once.
if [ -n "$windows" ]; then
  echo "skipped: FIFOs and process substitution (Windows build)"
else
mkfifo "$work/in-fifo"
cat "$fixtures/small.ini" >"$work/in-fifo" &
expect 0 "normalize from a FIFO" -- normalize "$work/in-fifo"
wait
same "$work/out" "$fixtures/small-normalized.ini" "normalize from a FIFO"
: >"$work/in-fifo" &
expect 3 "an empty FIFO is nothing to read" -- check "$work/in-fifo"
wait
contains "$work/err" "the stream is empty" "an empty FIFO is nothing to read"
lacks "$work/err" "not a regular file" "an empty FIFO is nothing to read"
cat "$fixtures/small.ini" | "$cli" check /dev/stdin >"$work/out" 2>"$work/err"
got=$?
if [ "$got" -eq 0 ]; then ok; else bad "check /dev/stdin from a pipe: exit $got"; cat "$work/err"; fi
contains "$work/out" "/dev/stdin: 3 sections, 3 named groups" "check /dev/stdin from a pipe"
expect 1 "lint from a process substitution names it" -- lint <(cat "$fixtures/findings.ini")
contains "$work/out" "/dev/fd/" "lint from a process substitution names it"
contains "$work/out" ":5: warning: event object_destruction again: overrides line 4" "lint from a process substitution"
expect 0 "diff of a process substitution and a file" -- diff <(cat "$fixtures/small.ini") "$fixtures/small-normalized.ini"
expect 1 "diff of a file and a process substitution" -- diff "$fixtures/small.ini" <(cat "$work/changed.ini")
contains "$work/out" '"alpha_grp": object_destruction -0.03 -> -1' "diff of a file and a process substitution"
expect 0 "import-csv from a process substitution" -- import-csv <(cat "$fixtures/small.ini") <(cat "$work/edited.csv") -o "$work/from-streams.ini"
same "$work/from-streams.ini" "$work/edited.ini" "import-csv from a process substitution"
expect 1 "a bad number from a FIFO names it and its line" -- check <(cat "$fixtures/bad-number.ini")
contains "$work/err" '"0,5" is an invalid float (file "/dev/fd/' "a bad number from a FIFO"
contains "$work/err" 'line 7)' "a bad number from a FIFO"
# A stream cannot be read twice: the conflicts' lines come from the bytes read once.
expect 1 "merge conflicts of process substitutions" -- merge "$fixtures/small.ini" <(cat "$work/ours2.ini") <(cat "$work/theirs2.ini") -o "$work/x.ini"
contains "$work/err" ':6: conflict: rate "alpha_grp" → "beta_grp": base 0.4, ours 0.5, theirs 0.6 (/dev/fd/' "merge conflicts of process substitutions"
contains "$work/err" ':7)' "merge conflicts of process substitutions: their line"
if mknod "$work/null" c 1 3 2>/dev/null; then
  expect 3 "a character device without data is nothing to read" -- check "$work/null"
  contains "$work/err" "the stream is empty" "a character device without data"
else
  echo "skipped: mknod needs root"
fi
fi # streams
expect 2 "standard input twice says why" -- diff - -
contains "$work/err" 'standard input ("-") can be read only once' "standard input twice says why"
expect 3 "a folder is nothing to read" -- lint "$work"
contains "$work/out" "a folder" "a folder is nothing to read"
mkdir -p "$work/folder.csv"
expect 3 "a folder as CSV is nothing to read, named" -- import-csv "$fixtures/small.ini" "$work/folder.csv" -o "$work/x.ini"
contains "$work/err" "nothing to read in \"$work/folder.csv\": a folder" "a folder as CSV"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
