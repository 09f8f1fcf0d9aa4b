#!/usr/bin/env bash
# Completes varnoleth-cli command lines with the bash completion, as a user
# pressing Tab would, and checks the offered words.
#   completion_tests.sh COMPLETION_FILE CLI
set -u
completion=$(realpath "$1") cli=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"
cd "$work" && touch empathy.ini notes.txt

# expect LINE WORDS...: the completion of LINE (after the program's name)
# offers exactly WORDS, in any order.
expect() {
  local line="$cli $1"
  shift
  COMP_LINE=$line COMP_POINT=${#line}
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _varnoleth_cli
  local got want
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')
  want=$(printf '%s\n' "$@" | sed '/^$/d' | sort | tr '\n' ' ')
  if [ "$got" = "$want" ]; then passed=$((passed + 1)); else bad "'${line#"$cli "}': got '$got', want '$want'"; fi
}

kinds=(object_destruction random_mission_success random_mission_failure random_mission_abortion empathy empathy_rate)
commands=$("$cli" --help | awk '/^[^ ].*:$/ { f = ($0 == "Subcommands:"); next } f && NF { print $1 }')
# shellcheck disable=SC2086
expect "" $commands --help --version
expect "exp" export-csv export-json
expect "import-csv empathy.ini -o " empathy.ini notes.txt
expect "--v" --version
expect "set " "${kinds[@]}"
expect "multiply random_mission_a" random_mission_abortion
expect "set empathy 0.5 " empathy.ini notes.txt
expect "set -o " empathy.ini notes.txt
expect "set --output out.ini " "${kinds[@]}"
expect "multiply -o out.ini empathy 2 e" empathy.ini
expect "normalize --o" --output
expect "check " empathy.ini notes.txt
expect "merge --prefer " ours theirs
expect "merge --prefer t" theirs
expect "merge --prefer ours empathy.ini empathy.ini -o " empathy.ini notes.txt
expect "merge -L base " empathy.ini notes.txt
expect "merge --j" --json
# Group names are no files: nothing is offered for them, files for the rest.
expect "add-group "
expect "add-group new_grp " empathy.ini notes.txt
expect "add-group new_grp --like "
expect "add-group --like li_n_grp new_grp e" empathy.ini
expect "add-group new_grp empathy.ini --l" --like
expect "rename "
expect "rename old_grp "
expect "rename old_grp new_grp " empathy.ini notes.txt
expect "rename -o out.ini old_grp new_grp e" empathy.ini
expect "lint --labels " empathy.ini notes.txt
expect "diff --la" --labels
expect "export-csv --labels notes.txt " empathy.ini notes.txt

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
