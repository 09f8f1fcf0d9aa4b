# Ctrl-C, Ctrl-\, SIGTERM and SIGHUP during a save: the program ends by the
# signal, the target is as it was, and no temporary file is left.
[ -n "$posix" ] && big_files
if [ -n "$posix" ] && env --default-signal=INT,QUIT true 2>/dev/null; then
  mkdir "$work/signals"
  # What a save that ends before its signal writes: such a run is tried again,
  # so the outcome never depends on how the signal and the save's end meet.
  "$cli" multiply empathy 2 "$work/big.ini" -o "$work/saved-whole.ini"
  for signal in INT QUIT TERM HUP; do
    printf 'kept\n' >"$work/signals/target.ini"
    caught=
    for attempt in 1 2 3 4 5 6 7 8; do
      env --default-signal=INT,QUIT "$cli" multiply empathy 2 "$work/big.ini" -o "$work/signals/target.ini" &
      pid=$!
      sent=
      while kill -0 "$pid" 2>/dev/null; do
        if ls "$work/signals"/.target.ini.varnoleth-* >/dev/null 2>&1; then
          kill -s "$signal" "$pid" 2>/dev/null && sent=yes
          break
        fi
      done
      wait "$pid" 2>"$work/wait-err" # the shell's word on a job a signal ended
      got=$?
      if [ -n "$sent" ] && [ "$(cat "$work/signals/target.ini")" = kept ]; then
        caught=yes
        break
      fi
      if ! cmp -s "$work/signals/target.ini" "$work/saved-whole.ini" && [ "$(cat "$work/signals/target.ini")" != kept ]; then
        bad "$signal during a save left a damaged target"
        break
      fi
      printf 'kept\n' >"$work/signals/target.ini" # the save was done before the signal came
    done
    if [ -z "$caught" ]; then
      echo "skipped: $signal: every save ended before its signal came"
      continue
    fi
    if [ "$got" -eq $((128 + $(kill -l "$signal"))) ]; then ok; else bad "$signal during a save: exit $got"; show "$work/wait-err"; fi
    if [ "$(ls -A "$work/signals")" = target.ini ]; then ok; else bad "$signal during a save left $(ls -A "$work/signals")"; fi
  done
  # A file size limit reached while writing ends the program by SIGXFSZ, with
  # no signal to time: the same outcome.
  if [ -z "$emulated" ]; then
    printf 'kept\n' >"$work/signals/target.ini"
    { (ulimit -f 1000 && exec "$cli" multiply empathy 2 "$work/big.ini" -o "$work/signals/target.ini"); } 2>/dev/null
    got=$?
    if [ "$got" -eq $((128 + $(kill -l XFSZ))) ]; then ok; else bad "a file size limit during a save: exit $got"; fi
    if [ "$(cat "$work/signals/target.ini")" = kept ]; then ok; else bad "a file size limit during a save changed the target"; fi
    if [ "$(ls -A "$work/signals")" = target.ini ]; then ok; else bad "a file size limit during a save left $(ls -A "$work/signals")"; fi
  else
    echo "skipped: a file size limit under an emulator (it limits the emulator too)"
  fi
else
  echo "skipped: signals (Windows, or no env --default-signal)"
fi
