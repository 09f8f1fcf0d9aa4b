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
if full_device; then
  expect 4 "merge into a full device" -- merge "$base" "$work/ours.ini" "$work/theirs.ini" -o "$work/full"
  contains "$work/err" "Stream write error" "merge into a full device"
fi

# Errors name an input by its label, as conflicts do: git's temporary files
# mean nothing to the person who merges.
expect 4 "merge a bad number, labelled" -- merge -L base -L mod.ini -L theirs "$base" "$fixtures/bad-number.ini" "$work/theirs.ini" -o "$work/x.ini"
contains "$work/err" '"0,5" is an invalid float (file "mod.ini", line 7)' "merge a bad number, labelled"
lacks "$work/err" "bad-number.ini" "merge a bad number, labelled"
expect 3 "merge a missing base, labelled" -- merge -L base "$work/missing.ini" "$work/ours.ini" "$work/theirs.ini" -o "$work/x.ini"
contains "$work/err" 'nothing to read in "base": no such file' "merge a missing base, labelled"

# A merge whose two sides added more groups than a load takes is refused,
# before the merged rates are made; nothing is written.
for i in $(seq 0 8191); do printf '[RepChangeEffects]\r\ngroup = o%d\r\n' "$i"; done >"$work/many-ours.ini"
for i in $(seq 0 8192); do printf '[RepChangeEffects]\r\ngroup = t%d\r\n' "$i"; done >"$work/many-theirs.ini"
expect 4 "merge past the most groups" -- merge "$work/empty-base.ini" "$work/many-ours.ini" "$work/many-theirs.ini" -o "$work/many.ini"
contains "$work/err" "Too many groups: the merge would make 16385 groups, at most 16384 are supported" "merge past the most groups"
if [ ! -e "$work/many.ini" ]; then ok; else bad "merge past the most groups wrote its output"; fi
