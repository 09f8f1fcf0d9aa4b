# lint: one finding a line, in line order; exit 0 clean, 1 findings, 3 nothing to read, 4 a file failed
{ printf '\xEF\xBB\xBF'; cat "$fixtures/small.ini"; } >"$work/bom.ini"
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
# "error" is always there, null where the file loaded: one shape for every file.
expect 4 "lint JSON of files that load and one that does not" -- lint --json "$fixtures/findings.ini" "$sample" "$fixtures/bad-number.ini"
if [ "$(grep -c '^      "error": null$' "$work/out")" -eq 2 ]; then ok; else bad "lint JSON: not \"error\": null for each file that loaded"; show "$work/out"; fi
contains "$work/out" '"error": {"line": 7, "message": "\"0,5\" is an invalid float"}' "lint JSON of a file that does not load"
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

# lint warns of two groups whose names differ only in case, in text and JSON.
printf '[RepChangeEffects]\ngroup = li_n_grp\n[RepChangeEffects]\ngroup = co_me_grp\n[RepChangeEffects]\ngroup = LI_N_GRP\n' >"$work/case-twins.ini"
expect 1 "lint of names that differ only in case" -- lint "$work/case-twins.ini"
contains "$work/out" "case-twins.ini:5: warning: group \"LI_N_GRP\" differs only in case from group \"li_n_grp\" of line 1" "lint of names that differ only in case"
expect 1 "lint --json of names that differ only in case" -- lint --json "$work/case-twins.ini"
contains "$work/out" '"line": 5, "kind": "case-duplicate", "effect": "note"' "lint --json of names that differ only in case"
contains "$work/out" '"related_line": 1' "lint --json of names that differ only in case"
