#!/usr/bin/env bash
# Runs varnoleth-cli on small fixtures and checks exit codes, output and files.
#   cli_tests.sh CLI FIXTURES SAMPLE
set -u
cli=$1 fixtures=$2 sample=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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

# Arguments
expect 0 "help" -- --help
contains "$work/out" "Usage: varnoleth-cli" "help"
expect 0 "version" -- --version
contains "$work/out" "varnoleth-cli 0." "version"
expect 2 "no command" --
expect 2 "unknown command" -- frobnicate x
expect 2 "unknown kind" -- set bogus 1 "$sample" -o "$work/x.ini"
expect 2 "set without output" -- set empathy 1 "$sample"
expect 2 "unknown option" -- check --frob "$sample"

# check
expect 0 "check sample" -- check "$sample"
contains "$work/out" "8 sections, 8 named groups" "check sample"
: >"$work/empty.ini"
expect 3 "check empty file" -- check "$work/empty.ini"
contains "$work/err" "nothing to read" "check empty file"
expect 3 "check missing file" -- check "$work/missing.ini"
expect 3 "check folder" -- check "$work"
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
expect 1 "set bad number" -- set empathy abc "$sample" -o "$work/bad.ini"
contains "$work/err" '"abc" is an invalid float' "set bad number"
cp "$fixtures/small.ini" "$work/keep.ini"
expect 1 "multiply overflow" -- multiply random_mission_success 1e40 "$fixtures/small.ini" -o "$work/keep.ini"
contains "$work/err" "Floating point overflow" "multiply overflow"
if cmp -s "$work/keep.ini" "$fixtures/small.ini"; then ok; else bad "overflow changed the output file"; fi
if [ ! -e "$work/bad.ini" ]; then ok; else bad "a failed set wrote its output"; fi

# export-json: names in UTF-8, values as the file shows them
expect 0 "export-json" -- export-json "$fixtures/small.ini"
contains "$work/out" '"name": "gamma_Ä_grp"' "export-json"
contains "$work/out" '"random_mission_abortion": 1e-06' "export-json"
contains "$work/out" '"rate": 0.4' "export-json"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
