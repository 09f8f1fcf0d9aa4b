# JSON of 2000 groups in bounded memory: each command runs under an address
# space limit far below what a document of the whole output takes, and any
# command out of memory says so and fails, never aborts.
[ -n "$posix" ] && big_files
if [ -n "$posix" ] && command -v prlimit >/dev/null; then
  # Under an emulator the limit holds the emulator's own mappings too, which
  # at 512 MB leave the program too little to run at all: 1 GB there, still
  # far below a document of the whole output (1.3 to 5.4 GB).
  limit_mb=512
  [ -n "$emulated" ] && limit_mb=1024
  bounded() { prlimit --as=$((limit_mb * 1024 * 1024)) "$cli" "$@"; }
  { printf '[RepChangeEffects]\ngroup = a\n'; yes 'junk line' | head -c 15000000; } >"$work/junk.ini"
  {
    printf 'group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion'
    printf '%50000000s' '' | tr ' ' ','
    printf '\r\nfc_grp_1,1' # and a cell for every column of the header
    printf '%50000003s' '' | tr ' ' ','
    printf '\r\n'
  } >"$work/commas.csv"
  while IFS='|' read -r name code args; do
    # shellcheck disable=SC2086
    eval "bounded $args" 2>"$work/err" | tail -c 2 >"$work/tail"
    got=${PIPESTATUS[0]}
    if [ "$got" -eq "$code" ]; then ok; else bad "$name in bounded memory: exit $got"; cat "$work/err"; fi
    if [ "$(od -An -c "$work/tail" | tr -d ' ')" = '}\n' ]; then ok; else bad "$name in bounded memory: cut short"; fi
  done <<'EOT'
export-json|0|export-json "$work/big.ini"
diff --json|1|diff --json "$work/big.ini" "$work/big2.ini"
lint --json of junk lines|1|lint --json "$work/junk.ini"
lint --json --symmetry|0|lint --json --symmetry "$work/big.ini" "$work/big.ini"
EOT
  bounded import-csv "$work/big.ini" "$work/commas.csv" -o "$work/imported.ini" 2>"$work/err"
  got=$?
  if [ "$got" -eq 0 ]; then ok; else bad "import-csv of a header of commas in bounded memory: exit $got"; cat "$work/err"; fi
  contains "$work/imported.ini" "group = fc_grp_1" "import-csv of a header of commas"
  if [ -z "$emulated" ]; then
    prlimit --as=$((20 * 1024 * 1024)) "$cli" export-json "$work/big.ini" >"$work/oom.json" 2>"$work/err"
    got=$?
    if [ "$got" -eq 1 ]; then ok; else bad "out of memory: exit $got"; show "$work/err"; fi
    contains "$work/err" "varnoleth-cli: out of memory" "out of memory"
  else
    echo "skipped: out of memory under an emulator (it needs more than the limit itself)"
  fi
else
  echo "skipped: memory bounds (no prlimit)"
fi
