# --labels: readable names beside the names in lint, diff and export-csv; a bad line or an
# unknown name of the labels file is a warning on standard error, the rest used, the exit code the same
"$cli" set object_destruction -0.5 "$sample" -o "$work/s.ini"
printf 'group,label\r\nvn_navy_grp,Vanir Navy\r\nbad line\r\nvn_police_grp,"Vanir Police, the"\r\nnobody_grp,Nobody\r\n' >"$work/labels.csv"
cat >"$work/expected-warnings" <<EOT
$work/labels.csv:3: warning: a line holds two cells, a group name and its label; this one holds 1
$work/labels.csv:5: warning: no group bears the name "nobody_grp"
EOT
expect 1 "lint --labels" -- lint --symmetry --labels "$work/labels.csv" "$sample"
contains "$work/out" 'empathy.ini:8: warning: rates of "vn_navy_grp" (Vanir Navy) and "vn_miners_grp" towards each other differ' "lint --labels"
contains "$work/out" '"vn_police_grp" (Vanir Police, the)' "lint --labels"
same "$work/err" "$work/expected-warnings" "lint --labels: the labels file's problems"
expect 0 "lint --labels of a clean file keeps its exit code" -- lint --labels "$work/labels.csv" "$sample"
expect 1 "diff --labels" -- diff --labels - "$sample" "$work/s.ini" <"$work/labels.csv"
contains "$work/out" '"vn_navy_grp" (Vanir Navy): object_destruction -0.03 -> -0.5' "diff --labels"
contains "$work/out" '"vn_miners_grp": object_destruction' "diff --labels"
contains "$work/err" "<stdin>:5: warning: no group bears the name" "diff --labels from standard input"
expect 0 "export-csv --labels" -- export-csv --labels "$work/labels.csv" "$sample" -o "$work/labelled.csv"
contains "$work/labelled.csv" "$(printf '\xEF\xBB\xBF')group,label,object_destruction," "export-csv --labels"
contains "$work/labelled.csv" 'vn_police_grp,"Vanir Police, the",-0.025,' "export-csv --labels"
contains "$work/labelled.csv" 'vn_miners_grp,,-0.02,' "export-csv --labels"
same "$work/err" "$work/expected-warnings" "export-csv --labels: the labels file's problems"
expect 0 "import-csv leaves the label column out" -- import-csv "$sample" "$work/labelled.csv" -o "$work/from-labelled.ini"
"$cli" normalize "$sample" -o "$work/sample-normalized.ini"
same "$work/from-labelled.ini" "$work/sample-normalized.ini" "import-csv of a labelled export"
# A labels file that is not there is nothing to read, as any other input.
for command in "lint" "diff $sample" "export-csv"; do
  # shellcheck disable=SC2086
  expect 3 "$command with a missing labels file" -- $command --labels "$work/missing.csv" "$sample"
  contains "$work/err" "varnoleth-cli: nothing to read in \"$work/missing.csv\": no such file" "$command with a missing labels file"
  if [ ! -s "$work/out" ]; then ok; else bad "$command with a missing labels file printed"; show "$work/out"; fi
done
expect 3 "a folder as labels file" -- lint --labels "$work" "$sample"
contains "$work/err" "a folder, not a regular file" "a folder as labels file"
# A labels file saved with semicolons, or as UTF-16, is told once as what it is.
printf 'group;label\r\nvn_navy_grp;Vanir Navy\r\nvn_police_grp;Vanir Police\r\n' >"$work/semicolons.csv"
printf 'group,label\r\nvn_navy_grp,Vanir Navy\r\n' | iconv -f ASCII -t UTF-16 >"$work/utf16.csv"
while IFS='|' read -r file says; do
  expect 0 "labels in $file" -- lint --labels "$work/$file" "$sample"
  printf '%s\n' "$work/$file:1: warning: $says" >"$work/expected"
  same "$work/err" "$work/expected" "labels in $file"
done <<'EOT'
semicolons.csv|the labels file's cells are separated by semicolons: a comma goes between name and label
utf16.csv|the labels file is UTF-16 text: save it as UTF-8 to read it
EOT
expect 2 "--labels with --json" -- diff --json --labels "$work/labels.csv" "$sample" "$sample"
expect 2 "--labels and an input from standard input" -- lint --labels - - <"$sample"
