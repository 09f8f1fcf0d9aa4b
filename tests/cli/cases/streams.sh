# What the other sections made, as inputs here.
"$cli" set object_destruction -1 "$fixtures/small.ini" -o "$work/changed.ini"
"$cli" export-csv "$fixtures/small.ini" -o "$work/t.csv"
sed 's/^beta_grp,0,0,-0.045,0,-0.05,/beta_grp,2,0,-0.045,0,-0.5,/' "$work/t.csv" >"$work/edited.csv"
"$cli" import-csv "$fixtures/small.ini" "$work/edited.csv" -o "$work/edited.ini"
sed 's/object_destruction, -0.03/object_destruction, -2/; s/beta_grp, 0.400000/beta_grp, 0.5/' "$fixtures/small.ini" >"$work/ours2.ini"
sed 's/object_destruction, -0.03/object_destruction, -1/; s/beta_grp, 0.4/beta_grp, 0.6/' "$normalized" >"$work/theirs2.ini"

# Inputs that are streams: a FIFO, /dev/stdin from a pipe, a process
# substitution or a character device is read to its end, as "-" is, for every
# input of every command; a folder is nothing to read; "-" only once.
if [ -n "$windows" ]; then
  echo "skipped: FIFOs and process substitution (Windows build)"
else
mkfifo "$work/in-fifo"
cat "$fixtures/small.ini" >"$work/in-fifo" &
expect 0 "normalize from a FIFO" -- normalize "$work/in-fifo"
wait
same "$work/out" "$fixtures/small-normalized.ini" "normalize from a FIFO"
: >"$work/in-fifo" &
expect 3 "an empty FIFO is nothing to read" -- check "$work/in-fifo"
wait
contains "$work/err" "the stream is empty" "an empty FIFO is nothing to read"
lacks "$work/err" "not a regular file" "an empty FIFO is nothing to read"
cat "$fixtures/small.ini" | "$cli" check /dev/stdin >"$work/out" 2>"$work/err"
got=$?
if [ "$got" -eq 0 ]; then ok; else bad "check /dev/stdin from a pipe: exit $got"; cat "$work/err"; fi
contains "$work/out" "/dev/stdin: 3 sections, 3 named groups" "check /dev/stdin from a pipe"
expect 1 "lint from a process substitution names it" -- lint <(cat "$fixtures/findings.ini")
contains "$work/out" "/dev/fd/" "lint from a process substitution names it"
contains "$work/out" ":5: warning: event object_destruction again: overrides line 4" "lint from a process substitution"
expect 0 "diff of a process substitution and a file" -- diff <(cat "$fixtures/small.ini") "$fixtures/small-normalized.ini"
expect 1 "diff of a file and a process substitution" -- diff "$fixtures/small.ini" <(cat "$work/changed.ini")
contains "$work/out" '"alpha_grp": object_destruction -0.03 -> -1' "diff of a file and a process substitution"
expect 0 "import-csv from a process substitution" -- import-csv <(cat "$fixtures/small.ini") <(cat "$work/edited.csv") -o "$work/from-streams.ini"
same "$work/from-streams.ini" "$work/edited.ini" "import-csv from a process substitution"
expect 1 "a bad number from a FIFO names it and its line" -- check <(cat "$fixtures/bad-number.ini")
contains "$work/err" '"0,5" is an invalid float (file "/dev/fd/' "a bad number from a FIFO"
contains "$work/err" 'line 7)' "a bad number from a FIFO"
# A stream cannot be read twice: the conflicts' lines come from the bytes read once.
expect 1 "merge conflicts of process substitutions" -- merge "$fixtures/small.ini" <(cat "$work/ours2.ini") <(cat "$work/theirs2.ini") -o "$work/x.ini"
contains "$work/err" ':6: conflict: rate "alpha_grp" → "beta_grp": base 0.4, ours 0.5, theirs 0.6 (/dev/fd/' "merge conflicts of process substitutions"
contains "$work/err" ':7)' "merge conflicts of process substitutions: their line"
if mknod "$work/null" c 1 3 2>/dev/null; then
  expect 3 "a character device without data is nothing to read" -- check "$work/null"
  contains "$work/err" "the stream is empty" "a character device without data"
else
  echo "skipped: mknod needs root"
fi
fi # streams
expect 2 "standard input twice says why" -- diff - -
contains "$work/err" 'standard input ("-") can be read only once' "standard input twice says why"
expect 3 "a folder is nothing to read" -- lint "$work"
contains "$work/out" "a folder" "a folder is nothing to read"
mkdir -p "$work/folder.csv"
expect 3 "a folder as CSV is nothing to read, named" -- import-csv "$fixtures/small.ini" "$work/folder.csv" -o "$work/x.ini"
contains "$work/err" "nothing to read in \"$work/folder.csv\": a folder" "a folder as CSV"
