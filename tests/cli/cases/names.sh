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

# A file at the most groups a load takes gets no more: refused before its
# rates are read into memory (a GiB at the limit), and nothing is written.
for i in $(seq 0 16383); do printf '[RepChangeEffects]\r\ngroup = g%d\r\n' "$i"; done >"$work/full-table.ini"
cp "$work/full-table.ini" "$work/full-kept.ini"
if [ -n "$posix" ] && [ -z "$emulated" ] && command -v prlimit >/dev/null; then
  # Below the GiB a load of the whole table takes: a refusal after loading runs out of memory.
  prlimit --as=$((512 * 1024 * 1024)) "$cli" add-group one_more "$work/full-kept.ini" -o "$work/full-kept.ini" 2>"$work/err"
  got=$?
  if [ "$got" -eq 1 ]; then ok; else bad "add-group past the most groups: exit $got"; show "$work/err"; fi
else
  expect 1 "add-group past the most groups" -- add-group one_more "$work/full-kept.ini" -o "$work/full-kept.ini"
fi
contains "$work/err" "Too many groups: adding a group would make 16385 groups, at most 16384 are supported" "add-group past the most groups"
same "$work/full-kept.ini" "$work/full-table.ini" "add-group past the most groups writes nothing"

# Names that differ only in case: add-group and rename refuse them as a used
# name, naming the group that bears it (a rename may change the case of the
# group's own name).
cp "$fixtures/small.ini" "$work/cased.ini"
expect 2 "add-group of a name in another case" -- add-group BETA_GRP "$work/cased.ini" -o "$work/cased.ini"
contains "$work/err" "Name Used: a group of \"$work/cased.ini\" is named \"beta_grp\", which differs only in case, already" "add-group of a name in another case"
expect 2 "rename to another group's name in another case" -- rename alpha_grp Beta_Grp "$work/cased.ini" -o "$work/cased.ini"
contains "$work/err" "is named \"beta_grp\", which differs only in case, already" "rename to another group's name in another case"
same "$work/cased.ini" "$fixtures/small.ini" "names refused for their case leave the file"
expect 0 "rename to the group's own name in another case" -- rename alpha_grp ALPHA_GRP "$work/cased.ini" -o -
contains "$work/out" "group = ALPHA_GRP" "rename to the group's own name in another case"
