#!/usr/bin/env bash
# Runs varnoleth-cli on small fixtures and checks exit codes, output and files.
#   cli_tests.sh CLI FIXTURES SAMPLE [SECTION...]
# The cases stand in sections, cases/SECTION.sh beside this script (targets,
# streams, merge, csv, labels, ...); each runs in a folder of its own and
# makes every file it needs, so that sections run alone or side by side (ctest
# runs each as a test of its own). Without SECTION, every section runs in turn.
# Every failing case prints its name and what it saw; the exit code is 1 when
# any case of any section failed.
set -u
cli=$1 fixtures=$2 sample=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
# For a Windows build: "wine" when Wine runs it here (scripts/cross-test.sh),
# "native" on Windows itself. Both skip the checks that need a link into /proc
# or a second POSIX user; on Windows itself there are no FIFOs or device nodes.
windows=${VARNOLETH_CLI_WINDOWS:-}
# Set when CLI runs under an emulator (qemu-user): the emulator itself needs
# more address space than the smallest memory limit below leaves.
emulated=${VARNOLETH_CLI_EMULATED:-}
posix=yes
[ -n "$windows" ] && posix=
normalized="$fixtures/small-normalized.ini"

sections=("$@")
if [ ${#sections[@]} -eq 0 ]; then
  for f in "$here"/cases/*.sh; do sections+=("$(basename "$f" .sh)"); done
fi
for section in "${sections[@]}"; do
  [ -f "$here/cases/$section.sh" ] || { echo "cli_tests: no section \"$section\" (cases/$section.sh)" >&2; exit 2; }
done

ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL [$section]: $*"; }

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

# Files that several sections use, made by each that needs them.
# full_device: $work/full, a device every write to fails with ENOSPC (root only).
full_device() { [ "$windows" != native ] && mknod "$work/full" c 1 7 2>/dev/null; }
# big_files: $work/big.ini, 2000 groups with every pair rated (134 MB), and
# $work/big2.ini, the same with other rates.
big_files() {
  for i in $(seq 0 1999); do
    printf '[RepChangeEffects]\r\ngroup = fc_grp_%d\r\nevent = object_destruction, -0.05\r\n' "$i"
  done >"$work/names.ini"
  "$cli" set empathy 0.25 "$work/names.ini" -o "$work/big.ini"
  "$cli" set empathy 0.5 "$work/big.ini" -o "$work/big2.ini"
}

status=0
for section in "${sections[@]}"; do
  passed=0 failed=0
  work=$(mktemp -d)
  if [ "$windows" = native ] && command -v cygpath >/dev/null; then
    work=$(cygpath -m "$work") # the folder as the Windows program names it in its messages
  fi
  # shellcheck source=/dev/null
  source "$here/cases/$section.sh"
  echo "$section: $passed passed, $failed failed"
  chmod -R u+rwX "$work" 2>/dev/null
  rm -rf "$work"
  [ "$failed" -eq 0 ] || status=1
done
exit $status
