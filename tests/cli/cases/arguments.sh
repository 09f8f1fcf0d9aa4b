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

# An empty -o (a script's unset variable) names no file: a usage error for
# every command that writes, never standard output.
printf 'group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion\r\n' >"$work/t.csv"
while IFS= read -r command; do
  # shellcheck disable=SC2086
  expect 2 "$command -o \"\"" -- $command -o ""
  contains "$work/err" 'an empty path names no file ("-" is standard output)' "$command -o \"\""
  if [ ! -s "$work/out" ]; then ok; else bad "$command -o \"\" wrote to standard output"; fi
done <<EOT
normalize $sample
set empathy 1 $sample
multiply empathy 2 $sample
export-json $sample
export-csv $sample
import-csv $sample $work/t.csv
add-group new_grp $sample
rename vn_navy_grp navy_grp $sample
merge $sample $sample $sample
EOT
