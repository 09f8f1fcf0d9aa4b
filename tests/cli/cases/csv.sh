# export-csv and import-csv: a spreadsheet's way in and out, by names, all or nothing
expect 0 "export-csv" -- export-csv "$fixtures/small.ini"
contains "$work/out" "group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,alpha_grp,beta_grp," "export-csv"
contains "$work/out" "alpha_grp,-0.03,0.0859,0,0,,0.4,0" "export-csv"
expect 0 "export-csv to a file" -- export-csv "$fixtures/small.ini" -o "$work/t.csv"
expect 0 "import-csv of its own export" -- import-csv "$fixtures/small.ini" "$work/t.csv" -o "$work/same.ini"
same "$work/same.ini" "$fixtures/small-normalized.ini" "import-csv of its own export"
printf 'varnoleth-cli: no value changed\n' >"$work/expected"
same "$work/err" "$work/expected" "import-csv of its own export tells that nothing changed"
sed 's/^beta_grp,0,0,-0.045,0,-0.05,/beta_grp,2,0,-0.045,0,-0.5,/' "$work/t.csv" >"$work/edited.csv"
expect 0 "import-csv of an edited CSV from standard input" -- import-csv "$fixtures/small.ini" - -o "$work/edited.ini" <"$work/edited.csv"
contains "$work/edited.ini" "event = object_destruction, 2" "import-csv edited"
contains "$work/edited.ini" "empathy_rate = alpha_grp, -0.5" "import-csv edited"
printf 'group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,beta_grp\nalpha_grp,1,,,,oops\n' >"$work/bad.csv"
cp "$fixtures/small.ini" "$work/kept.ini"
expect 1 "import-csv with a bad cell changes nothing" -- import-csv "$fixtures/small.ini" "$work/bad.csv" -o "$work/kept.ini"
contains "$work/err" '"oops" is no number (the decimal separator is the full stop: -0.5, 2.5E-2) (file "'"$work/bad.csv"'", line 2, column 6)' "import-csv bad cell"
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

# What an import changed is told on standard error: values beyond ±1 (a
# spreadsheet that read 0.275 as 275) one a line at the CSV's line, then the
# count of values and groups; an empty row at the end (",,,,") is no row.
h=group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,alpha_grp,beta_grp
printf '%s\r\nalpha_grp,-2,,,,,275\r\nbeta_grp,0.5,,,,0.4,\r\n,,,,,,\r\n' "$h" >"$work/decimal.csv"
expect 0 "import-csv tells what it changed" -- import-csv "$fixtures/small.ini" "$work/decimal.csv" -o "$work/decimal.ini"
cat >"$work/expected" <<EOT
$work/decimal.csv:2: warning: "alpha_grp": object_destruction -0.03 -> -2 is beyond ±1
$work/decimal.csv:2: warning: "alpha_grp": empathy_rate towards "beta_grp" 0.4 -> 275 is beyond ±1
varnoleth-cli: note: a spreadsheet whose decimal mark is a comma reads 0.275 as 275; the values were written as the CSV gives them
varnoleth-cli: 4 values changed in 2 groups
EOT
same "$work/err" "$work/expected" "import-csv tells what it changed"
contains "$work/decimal.ini" "empathy_rate = beta_grp, 275" "import-csv writes a value beyond ±1 as the CSV gives it"

# A CSV that cannot be meant as it reads is refused with its line, all or
# nothing: a row shorter than the header (a deleted cell would move the values
# after it into other groups' columns), semicolons between cells, UTF-16 text.
printf '%s\r\nalpha_grp,1,,,,,0.5\r\nbeta_grp,1,,,,0.4\r\n' "$h" >"$work/short.csv"
printf '%s\r\nalpha_grp\r\n' "$h" >"$work/name-only.csv"
printf '%s\r\nalpha_grp;1;;;;;0.5\r\n' "$(tr , ';' <<<"$h")" >"$work/semicolons.csv"
printf '%s\r\n' "$h" | iconv -f ASCII -t UTF-16 >"$work/utf16.csv"
printf '%s\r\n' "$h" | iconv -f ASCII -t UTF-16LE >"$work/utf16-unmarked.csv"
while IFS='|' read -r file says; do
  cp "$fixtures/small.ini" "$work/kept.ini"
  expect 1 "import-csv refuses $file" -- import-csv "$work/kept.ini" "$work/$file" -o "$work/kept.ini"
  contains "$work/err" "$says" "import-csv refuses $file"
  same "$work/kept.ini" "$fixtures/small.ini" "import-csv refuses $file: nothing written"
done <<EOT
short.csv|the row of "beta_grp" ends after 6 cells, the header has 7: a row needs a cell for every column (an empty one leaves its value as it is); a cell deleted in it would move the values after it to other groups (file "$work/short.csv", line 3, column 6)
name-only.csv|the row of "alpha_grp" ends after 1 cell, the header has 7
semicolons.csv|the CSV's cells are separated by semicolons, as a spreadsheet set to a language with a decimal comma saves them: save it with commas between cells and the full stop as decimal separator (file "$work/semicolons.csv", line 1)
utf16.csv|the CSV is UTF-16 text: save it as "CSV UTF-8" or as CSV to read it
utf16-unmarked.csv|the CSV is UTF-16 text
EOT
