#!/bin/sh
# Prints the parts of varnoleth-cli(1) that help2man cannot take from the
# top-level --help alone, as a help2man include file:
#   [NAME]         the program and every subcommand;
#   [COMMANDS]     each subcommand's usage, arguments and options, from its own --help;
#   [EXIT STATUS]  the exit codes listed after "Exit codes:" in the top-level --help.
# Both come from the program itself, so the page follows every new command.
# Usage: cli-sections.sh PATH/TO/varnoleth-cli OUTPUT.h2m
set -eu
cli=$1
out=$2

# Text to roff: escape backslashes and minus signs, and keep lines from
# starting with a control character.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\([.']\)/\\\\\&\1/"; }

help=$("$cli" --help)
exec >"$out.tmp"

# Subcommand names: the first word of each line under "Subcommands:".
commands=$(printf '%s\n' "$help" | awk '
  /^[^ ].*:$/ { inside = ($0 == "Subcommands:"); next }
  inside && NF { print $1 }')
if [ -z "$commands" ]; then
  echo "cli-sections.sh: no subcommands found in '$cli --help'" >&2
  exit 1
fi

# The NAME line lists every subcommand, so that whatis and apropos find each.
echo '[NAME]'
printf 'varnoleth\\-cli \\- empathy.ini reputation files: %s\n' \
  "$(printf '%s\n' $commands | paste -sd, - | sed 's/,/, /g' | roff)"

echo '[COMMANDS]'
for command in $commands; do
  sub=$("$cli" "$command" --help)
  usage=$(printf '%s\n' "$sub" | sed -n 's/^Usage: //p' | head -n 1)
  printf '.SS "%s"\n' "$(printf '%s\n' "$usage" | roff)"
  # The description: the lines before "Usage:".
  printf '%s\n' "$sub" | awk '/^Usage: /{exit} {print}' | roff
  # Arguments and options, as the program lays them out; the help option of
  # every subcommand, and a heading left with nothing under it, are left out.
  details=$(printf '%s\n' "$sub" | awk '
    /^Usage: / { f = 1; next }
    !f || /^  -h,--help / || !NF { next }
    /^[^ ].*:$/ { heading = $0; next }
    { if (heading != "") { if (shown) print ""; print heading; heading = ""; shown = 1 } print }')
  if [ -n "$details" ]; then
    printf '.PP\n.nf\n%s\n.fi\n' "$(printf '%s\n' "$details" | roff)"
  fi
done

# Exit codes: the lines "  N  text" under "Exit codes:", up to the usage line.
codes=$(printf '%s\n' "$help" | awk '
  /^Usage: / { exit }
  /^Exit codes:/ { f = 1; next }
  f && /^ +[0-9]+ / { sub(/^ +/, ""); print }')
if [ -z "$codes" ]; then
  echo "cli-sections.sh: '$cli --help' lists no 'Exit codes:'" >&2
  exit 1
fi
echo '[EXIT STATUS]'
printf '%s\n' "$codes" |
  while read -r code text; do
    printf '.TP\n.B %s\n%s\n' "$code" "$(printf '%s\n' "$text" | roff)"
  done
mv "$out.tmp" "$out"
