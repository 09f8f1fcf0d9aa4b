# Targets that are no regular file are written into, never replaced
if [ "$windows" = native ]; then
  echo "skipped: FIFOs and device nodes (Windows)"
else
mkfifo "$work/fifo"
cat "$work/fifo" >"$work/from-fifo" &
expect 0 "normalize into a FIFO" -- normalize "$fixtures/small.ini" -o "$work/fifo"
wait
same "$work/from-fifo" "$fixtures/small-normalized.ini" "normalize into a FIFO"
is -p "$work/fifo" "FIFO kept"
if [ -z "$windows" ]; then
  ln -s /proc/self/fd/1 "$work/stdout-link" # what /dev/stdout is, made here
  "$cli" normalize "$fixtures/small.ini" -o "$work/stdout-link" | cat >"$work/from-link"
  same "$work/from-link" "$fixtures/small-normalized.ini" "normalize into a link to a pipe"
  is -L "$work/stdout-link" "link kept"
  printf 'kept\n' >"$work/appended"
  "$cli" normalize "$fixtures/small.ini" -o "$work/stdout-link" >>"$work/appended"
  { printf 'kept\n'; cat "$fixtures/small-normalized.ini"; } >"$work/expected-appended"
  same "$work/appended" "$work/expected-appended" "normalize into a link to a file standard output appends to"
fi
if full_device; then
  expect 1 "normalize into a full device" -- normalize "$fixtures/small.ini" -o "$work/full"
  contains "$work/err" "Stream write error: No space left on device" "normalize into a full device"
  is -c "$work/full" "device kept"
  for cmd in "export-json $sample" "check $sample" "normalize $sample" "set empathy 1 $sample -o -"; do
    # shellcheck disable=SC2086
    "$cli" $cmd >"$work/full" 2>"$work/err"
    got=$?
    if [ "$got" -eq 1 ] && grep -qF "Stream write error" "$work/err"; then ok; else bad "$cmd > full: exit $got"; fi
  done
  for cmd in "lint $sample --symmetry" "diff $sample $fixtures/small.ini"; do
    # shellcheck disable=SC2086
    "$cli" $cmd >"$work/full" 2>"$work/err"
    got=$?
    if [ "$got" -eq 4 ] && grep -qF "Stream write error" "$work/err"; then ok; else bad "$cmd > full: exit $got"; fi
  done
else
  echo "skipped: mknod needs root"
fi
fi # FIFOs and device nodes

# A read-only file of root's, in a folder everyone may write to, is not replaced by another user
if [ -n "$windows" ]; then
  echo "skipped: a second user (Windows build)"
elif [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
  shared="$work/shared"
  mkdir -m 0777 "$shared"
  chmod 0755 "$work"
  cp "$cli" "$shared/cli"
  cp "$sample" "$shared/ro.ini"
  chmod 0444 "$shared/ro.ini"
  if runuser -u nobody -- touch "$shared/probe"; then
    runuser -u nobody -- "$shared/cli" set empathy 1 "$shared/ro.ini" -o "$shared/ro.ini" >"$work/out" 2>"$work/err"
    got=$?
    if [ "$got" -eq 1 ]; then ok; else bad "read-only file: exit $got"; fi
    contains "$work/err" "Unable to create file \"$shared/ro.ini\": Permission denied" "read-only file"
    same "$shared/ro.ini" "$sample" "read-only file"
    if [ "$(stat -c %U:%a "$shared/ro.ini")" = "root:444" ]; then ok; else bad "read-only file changed hands"; fi
  else
    echo "skipped: nobody cannot write to $shared"
  fi
else
  echo "skipped: runuser or the user nobody is not available"
fi

# Paths that name one of the process's descriptors are written through it, at
# its place: where the shell appends, the text is appended, nothing is replaced.
if [ -n "$posix" ]; then
  # name | redirection made in the subshell | -o | the file that takes the text
  while IFS='|' read -r name redirect target file; do
    printf 'old line\n' >"$work/$file"
    ( eval "exec $redirect"; eval "\"\$cli\" normalize \"\$fixtures/small.ini\" -o $target" )
    got=$?
    { printf 'old line\n'; cat "$normalized"; } >"$work/expected"
    if [ "$got" -eq 0 ]; then ok; else bad "$name: exit $got"; fi
    same "$work/$file" "$work/expected" "$name"
    is -f "$work/$file" "$name: still a file"
  done <<'EOT'
-o /dev/stderr with 2>> log|2>>"$work/log"|/dev/stderr|log
-o /dev/fd/5 with exec 5>> f|5>>"$work/f5"|/dev/fd/5|f5
-o /proc/self/fd/5 with exec 5>> f|5>>"$work/f5"|/proc/self/fd/5|f5
-o /dev/stdout with >> f|>>"$work/o5"|/dev/stdout|o5
-o the very file 2>> appends to|2>>"$work/log"|"$work/log"|log
EOT
  expect 1 "a descriptor that is not open" -- normalize "$fixtures/small.ini" -o /dev/fd/9
  contains "$work/err" 'Unable to create file "/dev/fd/9": Bad file descriptor' "a descriptor that is not open"
  cp "$fixtures/small.ini" "$work/input.ini"
  expect 1 "a descriptor open for reading only" -- normalize "$work/input.ini" -o /dev/stdin <"$work/input.ini"
  same "$work/input.ini" "$fixtures/small.ini" "a descriptor open for reading only is left alone"
fi

# Regular files keep what they are: the file a dangling link names is made and
# the link stays; a second name sees the new text; another user's file keeps
# its owner; a writable file in a folder that takes no new file is written in place.
if [ -n "$posix" ]; then
  mkdir -p "$work/links/sub"
  ln -s ../made.ini "$work/links/sub/dangling"
  expect 0 "a dangling link" -- normalize "$fixtures/small.ini" -o "$work/links/sub/dangling"
  is -L "$work/links/sub/dangling" "a dangling link stays a link"
  same "$work/links/made.ini" "$normalized" "a dangling link: the file it names is made"

  printf 'old\n' >"$work/first.ini"
  ln "$work/first.ini" "$work/second.ini"
  expect 0 "a second hard link" -- normalize "$fixtures/small.ini" -o "$work/first.ini"
  same "$work/second.ini" "$normalized" "a second hard link sees the new text"
  if [ "$(stat -c %h "$work/first.ini")" = 2 ]; then ok; else bad "a second hard link was parted"; fi

  if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && command -v runuser >/dev/null; then
    printf 'old\n' >"$work/theirs.ini"
    chown nobody "$work/theirs.ini"
    chmod 0640 "$work/theirs.ini"
    owner=$(stat -c '%U:%G %a' "$work/theirs.ini")
    expect 0 "root saves another user's file" -- normalize "$fixtures/small.ini" -o "$work/theirs.ini"
    same "$work/theirs.ini" "$normalized" "root saves another user's file"
    if [ "$(stat -c '%U:%G %a' "$work/theirs.ini")" = "$owner" ]; then ok; else
      bad "root saves another user's file: $(stat -c '%U:%G %a' "$work/theirs.ini"), was $owner"; fi

    mkdir -m 0755 "$work/closed"
    printf 'old\n' >"$work/closed/open.ini"
    chmod 0666 "$work/closed/open.ini"
    chmod 0555 "$work/closed"
    chmod 0755 "$work"
    cp "$cli" "$work/cli-copy"
    runuser -u nobody -- "$work/cli-copy" normalize "$fixtures/small.ini" -o "$work/closed/open.ini" 2>"$work/err"
    got=$?
    if [ "$got" -eq 0 ]; then ok; else bad "a writable file in a closed folder: exit $got"; cat "$work/err"; fi
    same "$work/closed/open.ini" "$normalized" "a writable file in a closed folder is written in place"
    runuser -u nobody -- "$work/cli-copy" normalize "$fixtures/small.ini" -o "$work/closed/new.ini" 2>"$work/err"
    got=$?
    if [ "$got" -eq 1 ]; then ok; else bad "a new file in a closed folder: exit $got"; fi
    contains "$work/err" "Unable to create file \"$work/closed/new.ini\": Permission denied" "a new file in a closed folder"
    if [ "$(ls -A "$work/closed")" = open.ini ]; then ok; else bad "a closed folder holds $(ls -A "$work/closed")"; fi
    chmod 0755 "$work/closed"
  else
    echo "skipped: another user's file and a closed folder need root, runuser and the user nobody"
  fi
fi

# A failed write names what it was writing; --help and --version fail too.
if [ -n "$posix" ] && [ -c "$work/full" ]; then
  expect 1 "a full device is named" -- normalize "$fixtures/small.ini" -o "$work/full"
  contains "$work/err" "Stream write error: No space left on device (file \"$work/full\")" "a full device is named"
  "$cli" normalize "$fixtures/small.ini" >"$work/full" 2>"$work/err"
  contains "$work/err" 'Stream write error: No space left on device (file "<stdout>")' "standard output is named"
  for args in "--help" "--version" "diff --help"; do
    # shellcheck disable=SC2086
    "$cli" $args >"$work/full" 2>"$work/err"
    got=$?
    if [ "$got" -eq 1 ] && grep -qF "Stream write error" "$work/err"; then ok; else bad "$args > full: exit $got"; fi
  done
else
  echo "skipped: a full device needs root"
fi

# A file written in place (here: it has a second name) on a full disk is left
# whole: room for the new text is reserved before the file is emptied. A
# small file system of its own, which only root may mount.
mounted=
if [ -n "$posix" ] && [ "$(id -u)" -eq 0 ] && mkdir "$work/small-fs" \
  && mount -t tmpfs -o size=64k varnoleth-test "$work/small-fs" 2>/dev/null; then
  mounted="$work/small-fs"
fi
if [ -n "$mounted" ]; then
  cp "$sample" "$mounted/linked.ini"
  ln "$mounted/linked.ini" "$mounted/second-name.ini"
  head -c "$(df -B1 --output=avail "$mounted" | tail -n 1)" /dev/zero >"$mounted/filler" 2>/dev/null
  # --like copies every rate: the file grows by a section and a rate line a group.
  expect 1 "a linked file on a full disk" -- add-group new_grp --like vn_navy_grp "$mounted/linked.ini" -o "$mounted/linked.ini"
  contains "$work/err" "Stream write error: no room for the new text, the file is left as it was: No space left on device (file \"$mounted/linked.ini\")" "a linked file on a full disk"
  same "$mounted/linked.ini" "$sample" "a linked file on a full disk is left whole"
  rm "$mounted/filler"
  expect 0 "a linked file with room" -- add-group new_grp --like vn_navy_grp "$mounted/linked.ini" -o "$mounted/linked.ini"
  contains "$mounted/second-name.ini" "group = new_grp" "a linked file with room: its second name sees the new text"
  umount "$mounted"
else
  echo "skipped: a full file system (mounting a small tmpfs needs root and the right to mount)"
fi
