#!/usr/bin/env bash
# varnoleth-cli for Windows as modders run it, under Wine beside the native
# build (scripts/cross-test.sh runs this):
#   - Paths in any language. normalize, lint, diff, export-csv and import-csv
#     on files in folders named in Cyrillic, in Chinese and with spaces give
#     byte for byte what the native build gives (standard output, standard
#     error without Windows' CR, exit code, every file written), and their
#     messages show the paths as they are, in UTF-8; on a console (Wine's)
#     messages and names show as characters.
#   - The system's code page for names. Under the code pages 1252, 1251 and
#     936 (Wine started in the locales C.UTF-8, ru_RU.UTF-8 and zh_CN.UTF-8) a
#     name's bytes are shown, a typed name cleaned and a name looked up as the
#     table made by hand below says; the native build keeps Windows-1252
#     whatever its locale.
#   windows_test.sh NATIVE_CLI WINDOWS_CLI SAMPLE LOCALES
# WINDOWS_CLI runs varnoleth-cli.exe (a script calling Wine). LOCALES is a
# folder of compiled locales (for LOCPATH) holding ru_RU.UTF-8 and
# zh_CN.UTF-8: Wine takes its code page from the locale, and reads its
# arguments and file names in UTF-8 only when that locale is installed.
set -u
native=$(realpath "$1") windows=$(realpath "$2") sample=$(realpath "$3") locales=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }

# The folders, relative to a tree of their own for each build, so that both
# builds are given the same paths and print the same messages.
folders=("Дмитрий/моды" "模组" "my mods/with spaces" "Дмитрий/模组 x")

# A second file for diff and lint: its first rate changed, and a line lint
# reports as its third.
second() {
  sed -e '0,/^empathy_rate = /s/^\(empathy_rate = [^,]*\), [^\r]*/\1, 0.125/' -e '3i event = random_mission_success\r' "$sample"
}

# run TREE NAME ARGS...: the CLI of TREE's build, in TREE, its results in TREE/.results/NAME.*
run() {
  local tree=$1 name=$2
  shift 2
  local cli=$native
  [[ $tree == */windows ]] && cli=$windows
  mkdir -p "$tree/.results"
  (cd "$tree" && "$cli" "$@" >".results/$name.out" 2>".results/$name.err.crlf")
  echo $? >"$tree/.results/$name.code"
  sed 's/\r$//' "$tree/.results/$name.err.crlf" >"$tree/.results/$name.err"
  rm "$tree/.results/$name.err.crlf"
}

for tree in "$work/native" "$work/windows"; do
  for folder in "${folders[@]}"; do
    mkdir -p "$tree/$folder"
    cp "$sample" "$tree/$folder/empathy.ini"
    second >"$tree/$folder/second.ini"
  done
  i=0
  for folder in "${folders[@]}"; do
    i=$((i + 1))
    run "$tree" "$i.normalize" normalize "$folder/empathy.ini"
    run "$tree" "$i.normalize-o" normalize "$folder/second.ini" -o "$folder/normalized.ini"
    run "$tree" "$i.lint" lint "$folder/empathy.ini" "$folder/second.ini"
    run "$tree" "$i.diff" diff "$folder/empathy.ini" "$folder/second.ini"
    run "$tree" "$i.export-csv" export-csv "$folder/empathy.ini" -o "$folder/table.csv"
    sed -i '2s/,[^,]*$/,0.75/' "$tree/$folder/table.csv"
    run "$tree" "$i.import-csv" import-csv "$folder/empathy.ini" "$folder/table.csv" -o "$folder/imported.ini"
    run "$tree" "$i.import-bad-csv" import-csv "$folder/empathy.ini" "$folder/second.ini" -o "$folder/never.ini"
    run "$tree" "$i.missing" check "$folder/missing.ini"
  done
done

# Byte for byte the same: every output, message, exit code and file written.
if diff -r "$work/native" "$work/windows"; then ok; else bad "paths: the Windows build differs from the native one"; fi
for folder in "${folders[@]}"; do
  for f in normalized.ini table.csv imported.ini; do
    if [ -s "$work/windows/$folder/$f" ]; then ok; else bad "paths: no $folder/$f written"; fi
  done
done
# Messages name the files as given (in UTF-8, not "?" for each character
# the system's ANSI code page lacks).
i=0
for folder in "${folders[@]}"; do
  i=$((i + 1))
  r=$work/windows/.results
  grep -qF "nothing to read in \"$folder/missing.ini\": no such file" "$r/$i.missing.err" && ok ||
    { bad "paths: the missing file's message"; cat "$r/$i.missing.err"; }
  grep -qF "$folder/second.ini:3: warning: " "$r/$i.lint.out" && ok ||
    { bad "paths: lint names the file"; cat "$r/$i.lint.out"; }
  grep -qF "$folder/second.ini" "$r/$i.import-bad-csv.err" && ok ||
    { bad "paths: import-csv names the CSV"; cat "$r/$i.import-bad-csv.err"; }
  [ "$(cat "$r/$i.import-csv.code")" = 0 ] && [ "$(cat "$r/$i.diff.code")" = 1 ] && ok ||
    bad "paths: import-csv or diff in $folder ended $(cat "$r/$i.import-csv.code"), $(cat "$r/$i.diff.code")"
done

# On a console (Wine's, on a pseudo-terminal that script makes) the
# characters show, whatever the console's code page: a message on standard
# error with a path and a file's text, and a name from a file on standard
# output (UTF-8 JSON). Wine draws the console with escape sequences, which are
# taken out (a space may be drawn as a move to the right).
on_console() {
  (cd "$work/windows" && script -qec "stty cols 200; exec $(printf '%q ' "$windows" "$@")" /dev/null) |
    perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[0-9;?]*[A-Za-z]//g; s/\r//g'
}
if command -v script >/dev/null && command -v perl >/dev/null; then
  folder=${folders[3]}
  printf '[RepChangeEffects]\r\ngroup = x\r\nevent = object_destruction, \xC41\r\n' >"$work/windows/$folder/bad.ini"
  on_console check "$folder/bad.ini" >"$work/console.err"
  grep -qF "varnoleth-cli: \"Ä1\" is an invalid float (file \"$folder/bad.ini\", line 3)" "$work/console.err" && ok ||
    { bad "console: the message"; cat -v "$work/console.err"; }
  cp "$sample" "$work/windows/names.ini"
  printf '[RepChangeEffects]\r\ngroup = \xC4gir\r\n' >>"$work/windows/names.ini"
  on_console export-json names.ini >"$work/console.out"
  grep -qF '"name": "Ägir"' "$work/console.out" && ok || { bad "console: a name"; cat -v "$work/console.out"; }
else
  echo "windows_test: no script or perl: the console is not checked"
fi

# The code pages. A file whose first name is the bytes of "Дмитрий" in
# Windows-1251, which read "Äìèòðèé" in Windows-1252; the second name holds
# 0x98, "˜" in 1252 and a control character in 1251 (shown escaped).
printf '[RepChangeEffects]\r\ngroup = \xC4\xEC\xE8\xF2\xF0\xE8\xE9\r\nevent = object_destruction, 1\r\n[RepChangeEffects]\r\ngroup = a\x98b\r\nempathy_rate = \xC4\xEC\xE8\xF2\xF0\xE8\xE9, 0.5\r\n' >"$work/names.ini"

# The table by hand, one row a code page:
#   shown    the first name as the JSON export and lint show it
#   quoted   lint's quotes of both names (--symmetry)
#   cleaned  "Дмитрий 日本" cleaned for add-group: one "_" a byte in the
#            system's code page (a character it lacks is one substitute byte)
#   rename   exit code of renaming the group typed as "Дмитрий"
declare -A shown quoted cleaned rename
shown[1252]="Äìèòðèé"
quoted[1252]='"Äìèòðèé" and "a˜b"'
cleaned[1252]=__________          # 7 Cyrillic letters, the space, 2 Chinese: one each
rename[1252]=2                    # "Дмитрий" has no bytes in 1252: no group bears it
shown[1251]="Дмитрий"
quoted[1251]='"Дмитрий" and "a\x98b"'
cleaned[1251]=__________
rename[1251]=0
shown[936]="Äìèòðèé"              # a page of two bytes a character: names stay Windows-1252
quoted[936]='"Äìèòðèé" and "a˜b"'
cleaned[936]=___________________  # two bytes for each Cyrillic and Chinese letter, one for the space
rename[936]=2

# code_page LABEL PAGE CLI [VAR=VALUE...]: the table's row PAGE for CLI run in that environment.
code_page() {
  local label=$1 page=$2 cli=$3
  shift 3
  local out=$work/cp-$label
  env "$@" "$cli" export-json "$work/names.ini" >"$out.json" 2>&1
  grep -qF "\"name\": \"${shown[$page]}\"" "$out.json" && ok || { bad "$label: name shown"; cat "$out.json"; }
  env "$@" "$cli" lint --symmetry "$work/names.ini" >"$out.lint" 2>&1
  grep -qF "rates of ${quoted[$page]} towards each other differ" "$out.lint" && ok ||
    { bad "$label: lint's quotes"; cat -v "$out.lint"; }
  env "$@" "$cli" add-group "Дмитрий 日本" "$work/names.ini" -o - >"$out.add" 2>"$out.add.err"
  grep -qx "group = ${cleaned[$page]}"$'\r' "$out.add" && ok || { bad "$label: add-group"; cat "$out.add.err"; }
  env "$@" "$cli" rename "Дмитрий" dmitry "$work/names.ini" -o - >"$out.rename" 2>"$out.rename.err"
  local code=$?
  if [ "$code" = "${rename[$page]}" ]; then ok; else bad "$label: rename ended $code"; cat "$out.rename.err"; fi
  if [ "$code" = 0 ]; then
    grep -qF "empathy_rate = dmitry, 0.5" "$out.rename" && ok || { bad "$label: the renamed rate"; cat "$out.rename"; }
  else
    grep -qF 'bears the name "Дмитрий"' "$out.rename.err" && ok || { bad "$label: rename's message"; cat "$out.rename.err"; }
  fi
}
code_page "windows-1252" 1252 "$windows" LC_ALL=C.UTF-8
code_page "windows-1251" 1251 "$windows" LOCPATH="$locales" LC_ALL=ru_RU.UTF-8
code_page "windows-936" 936 "$windows" LOCPATH="$locales" LC_ALL=zh_CN.UTF-8
code_page "native" 1252 "$native" LC_ALL=C.UTF-8
code_page "native-ru" 1252 "$native" LOCPATH="$locales" LC_ALL=ru_RU.UTF-8

echo "windows_test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
