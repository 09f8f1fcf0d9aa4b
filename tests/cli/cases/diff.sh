# diff: by group name and pair; exit 0 same, 1 different, 3 nothing to read, 4 a file failed
expect 0 "diff a file and its normalized form" -- diff "$fixtures/small.ini" "$fixtures/small-normalized.ini"
if [ ! -s "$work/out" ]; then ok; else bad "diff of the same printed"; cat "$work/out"; fi
"$cli" set object_destruction -1 "$fixtures/small.ini" -o "$work/changed.ini"
expect 1 "diff changed values" -- diff "$fixtures/small.ini" "$work/changed.ini"
contains "$work/out" '"alpha_grp": object_destruction -0.03 -> -1' "diff changed values"
contains "$work/out" '"beta_grp": object_destruction 0 -> -1' "diff changed values"
expect 1 "diff groups only in one file" -- diff "$fixtures/small.ini" "$sample"
contains "$work/out" 'only in '"$fixtures"'/small.ini: "alpha_grp"' "diff groups only in one file"
expect 1 "diff JSON" -- diff --json - "$work/changed.ini" <"$fixtures/small.ini"
printf '{\n  "a": "<stdin>",\n  "b": "%s",\n  "same": false,\n' "$work/changed.ini" >"$work/expected"
head -n 4 "$work/out" >"$work/head"
same "$work/head" "$work/expected" "diff JSON names its files"
contains "$work/out" '"value": "object_destruction"' "diff JSON"
expect 3 "diff a missing file" -- diff "$work/missing.ini" "$sample"
expect 4 "diff a bad number" -- diff "$sample" "$fixtures/bad-number.ini"
expect 2 "diff one file" -- diff "$sample"

# normalize --textconv, git's text conversion for diffs: each section under a
# comment naming its group, four lines above its values, for the hunk headers;
# a version that does not load is shown as it is after a line saying why, and
# that is no failure (git log -p goes on past it).
expect 0 "textconv" -- normalize --textconv "$fixtures/small.ini"
{ printf '; group = alpha_grp\r\n\r\n'; head -n 8 "$fixtures/small-normalized.ini"; printf '; group = beta_grp\r\n\r\n[RepChangeEffects]\r\n'; } >"$work/expected"
head -n 13 "$work/out" >"$work/head"
same "$work/head" "$work/expected" "textconv"
cp "$work/out" "$work/textconv.ini"
expect 0 "textconv reads as the same table" -- diff "$work/textconv.ini" "$fixtures/small.ini"
printf '\xEF\xBB\xBF' >"$work/bom-only.ini"
: >"$work/empty.ini"
printf 'hello\r\n' >"$work/text.ini"
while IFS='|' read -r name file first; do
  expect 0 "textconv of $name" -- normalize --textconv "$file"
  { printf '; varnoleth-cli could not read this version, shown as it is: %s\r\n' "$first"; cat "$file"; } >"$work/expected"
  same "$work/out" "$work/expected" "textconv of $name"
  if [ ! -s "$work/err" ]; then ok; else bad "textconv of $name printed on standard error"; show "$work/err"; fi
done <<EOT
a bad number|$fixtures/bad-number.ini|"0,5" is an invalid float (line 7)
an empty file|$work/empty.ini|nothing to read: the file is empty
a byte order mark alone|$work/bom-only.ini|nothing to read: the file holds only a byte order mark
a file without a section|$work/text.ini|nothing to read: no [RepChangeEffects] section: none of its 1 line of text opens one
EOT
expect 3 "textconv of a missing file" -- normalize --textconv "$work/missing.ini"
