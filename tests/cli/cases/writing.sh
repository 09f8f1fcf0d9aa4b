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
