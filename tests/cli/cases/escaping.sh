# Bytes of a file never reach the terminal raw: escapes shown as \x1b, a NUL
# does not cut the message, long texts are shortened with their length.
esc=$(printf '\033')
printf '[RepChangeEffects]\r\ngroup = a\033b\r\nk\033[2J = 1\r\nevent = object_destruction, 1\033[2J\0x\r\n' >"$work/escape.ini"
expect 1 "an escape in a bad number" -- check "$work/escape.ini"
contains "$work/err" '"1\x1b[2J\x00x" is an invalid float (file "'"$work/escape.ini"'", line 4)' "an escape in a bad number"
lacks "$work/err" "$esc" "an escape in a bad number"
expect 4 "an escape in lint" -- lint "$work/escape.ini"
contains "$work/out" 'escape.ini:3: warning: unknown key "k\x1b[2J": the line is ignored' "an escape in lint"
contains "$work/out" 'escape.ini:4: error: "1\x1b[2J\x00x" is an invalid float' "an escape in lint"
lacks "$work/out" "$esc" "an escape in lint"
printf '[RepChangeEffects]\r\ngroup = a\033b\r\n[RepChangeEffects]\r\ngroup = c\r\n' >"$work/escape-names.ini"
expect 1 "an escape in diff" -- diff "$work/escape-names.ini" "$fixtures/small.ini"
contains "$work/out" 'escape-names.ini: "a\x1bb"' "an escape in diff"
lacks "$work/out" "$esc" "an escape in diff"
{ printf '[RepChangeEffects]\r\ngroup = a\r\nevent = object_destruction, 1'; printf '%0100000d' 0; printf 'x\r\n'; } >"$work/long.ini"
expect 1 "a long bad number is shortened" -- check "$work/long.ini"
contains "$work/err" "…\" (100002 characters) is an invalid float" "a long bad number is shortened"
if [ "$(wc -c <"$work/err")" -lt 400 ]; then ok; else bad "a long bad number: $(wc -c <"$work/err") bytes of message"; fi
expect 4 "lint JSON keeps the text whole" -- lint --json "$work/escape.ini" "$work/long.ini"
contains "$work/out" '"message": "unknown key \"k\u001b[2J\": the line is ignored"' "lint JSON keeps the text whole"
contains "$work/out" '"message": "\"1\u001b[2J\u0000x\" is an invalid float"' "lint JSON keeps the text whole"
if grep -q "0000000000x\\\\\" is an invalid float" "$work/out" && [ "$(wc -c <"$work/out")" -gt 100000 ]; then ok; else
  bad "lint JSON shortened a long number"; fi
if [ -n "$posix" ]; then # Windows allows no control character in a file name
  expect 3 "an escape in a path" -- check "$work/no${esc}such.ini"
  contains "$work/err" "no\\x1bsuch.ini\": no such file" "an escape in a path"
  lacks "$work/err" "$esc" "an escape in a path"
fi
