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
expect 3 "import-csv of a missing CSV, as of a missing IN" -- import-csv "$fixtures/small.ini" "$work/missing.csv" -o "$work/x.ini"
contains "$work/err" "nothing to read in \"$work/missing.csv\": no such file" "import-csv of a missing CSV"
expect 2 "import-csv without output" -- import-csv "$fixtures/small.ini" "$work/t.csv"

# Names a spreadsheet would run as formulas get a leading ' in a CSV, and lose
# exactly that one on the way back; numbers never change; lint tells of them.
{
  for name in '=1+2' '+1' '-1+1' '@SUM(A1)' "'=x" 'plain'; do
    printf '[RepChangeEffects]\r\ngroup = %s\r\nevent = object_destruction, -0.5\r\n' "$name"
  done
} >"$work/formulas.ini"
expect 0 "export-csv guards formulas" -- export-csv "$work/formulas.ini" -o "$work/formulas.csv"
head -n 1 "$work/formulas.csv" | tr -d '\r' | tr ',' '\n' | tail -n 6 >"$work/header-cells"
printf '%s\n' "'=1+2" "'+1" "'-1+1" "'@SUM(A1)" "''=x" 'plain' >"$work/expected"
same "$work/header-cells" "$work/expected" "export-csv guards formulas in the header"
contains "$work/formulas.csv" "'@SUM(A1),-0.5,0,0,0,0,0,0,,0,0" "export-csv guards formulas, numbers as they are"
"$cli" normalize "$work/formulas.ini" -o "$work/formulas-normalized.ini"
"$cli" set object_destruction 3 "$work/formulas.ini" -o "$work/formulas-3.ini"
expect 0 "import-csv takes the guard away" -- import-csv "$work/formulas-3.ini" "$work/formulas.csv" -o "$work/formulas-back.ini"
same "$work/formulas-back.ini" "$work/formulas-normalized.ini" "import-csv takes the guard away"
expect 1 "lint tells of formulas" -- lint "$work/formulas.ini"
for line in 2 5 8 11; do
  contains "$work/out" "formulas.ini:$line: warning: group name" "lint tells of formulas at line $line"
done
if [ "$(grep -c 'formula' "$work/out")" -eq 4 ]; then ok; else bad "lint tells of $(grep -c formula "$work/out") formulas"; fi
