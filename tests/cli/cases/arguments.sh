# Arguments
expect 0 "help" -- --help
contains "$work/out" "Usage: varnoleth-cli" "help"
expect 0 "version" -- --version
contains "$work/out" "varnoleth-cli 0." "version"
expect 2 "no command" --
expect 2 "unknown command" -- frobnicate x
contains "$work/err" 'unknown command "frobnicate"' "unknown command"
lacks "$work/err" "Usage:" "unknown command"
expect 2 "bad number argument" -- set empathy 1,5 "$sample" -o "$work/x.ini"
contains "$work/err" 'VALUE: "1,5" is no number' "bad number argument"
expect 2 "value beyond a single" -- set empathy 1e40 "$sample" -o "$work/x.ini"
expect 2 "standard input twice" -- diff - -
expect 2 "unknown kind" -- set bogus 1 "$sample" -o "$work/x.ini"
expect 2 "set without output" -- set empathy 1 "$sample"
expect 2 "unknown option" -- check --frob "$sample"
