# Nothing to read says honestly what the file holds.
printf '\xFF\xFE[\0R\0e\0p\0]\0\r\0\n\0' >"$work/utf16.ini"
printf 'group,object_destruction\r\n' >"$work/self.csv"
printf '\r\n\n   \r\n' >"$work/blank.ini"
printf '; only\r\n\r\n; comments\r\n' >"$work/comments.ini"
printf 'hello\r\nworld\r\n' >"$work/text.ini"
printf '\177ELF\002\001\001\000\000\000\000' >"$work/binary.ini"
printf '[\0R\0e\0p\0]\0\r\0\n\0' >"$work/utf16-unmarked.ini"
while IFS='|' read -r file says; do
  expect 3 "nothing to read in $file" -- check "$work/$file"
  contains "$work/err" "no [RepChangeEffects] section: $says" "nothing to read in $file"
  lacks "$work/err" "binary file or UTF-16" "nothing to read in $file"
done <<'EOT'
blank.ini|the file holds only blank lines
comments.ini|the file holds only blank lines and comments
text.ini|none of its 2 lines of text opens one
binary.ini|the file holds NUL bytes, as a binary file does
utf16-unmarked.ini|the file looks like UTF-16 text without a byte order mark
utf16.ini|the file is UTF-16 text
EOT
expect 3 "nothing to read on standard input" -- check - <"$work/blank.ini"
contains "$work/err" "no [RepChangeEffects] section: the file holds only blank lines" "nothing to read on standard input"
expect 3 "a missing IN, as a missing CSV" -- import-csv "$work/missing.ini" "$work/self.csv" -o "$work/x.ini"
