#!/usr/bin/env bash
# Runs varnoleth-cli on small fixtures and checks exit codes, output and files.
#   cli_tests.sh CLI FIXTURES SAMPLE
set -u
cli=$1 fixtures=$2 sample=$3
# For a Windows build: "wine" when Wine runs it here (scripts/cross-test.sh),
# "native" on Windows itself. Both skip the checks that need a link into /proc
# or a second POSIX user; on Windows itself there are no FIFOs or device nodes.
windows=${VARNOLETH_CLI_WINDOWS:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$windows" = native ] && command -v cygpath >/dev/null; then
  work=$(cygpath -m "$work") # the folder as the Windows program names it in its messages
fi
passed=0 failed=0

ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }

# expect CODE NAME -- ARGS...: runs the CLI, keeps stdout/stderr in $work/out, $work/err.
expect() {
  local code=$1 name=$2
  shift 3
  "$cli" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -eq "$code" ]; then ok; else bad "$name: exit $got, expected $code"; cat "$work/err"; fi
}
contains() { if grep -qF -- "$2" "$1"; then ok; else bad "$3: '$2' not in $(basename "$1")"; cat "$1"; fi; }
lacks() { if grep -qF -- "$2" "$1"; then bad "$3: '$2' in $(basename "$1")"; else ok; fi; }
same() { if cmp -s "$1" "$2"; then ok; else bad "$3: $(basename "$1") differs from $(basename "$2")"; fi; }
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
expect 1 "import-csv of a missing CSV" -- import-csv "$fixtures/small.ini" "$work/missing.csv" -o "$work/x.ini"
contains "$work/err" "Unable to open file" "import-csv of a missing CSV"
expect 2 "import-csv without output" -- import-csv "$fixtures/small.ini" "$work/t.csv"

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
expect 1 "a folder as CSV is a read error that names it" -- import-csv "$fixtures/small.ini" "$work/folder.csv" -o "$work/x.ini"
contains "$work/err" "Stream read error" "a folder as CSV"
contains "$work/err" "(file \"$work/folder.csv\")" "a folder as CSV names it"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
