# git's diff driver set as the README says (its "git config diff.varnoleth"
# lines and .gitattributes), in a repository of its own: every hunk header
# names the group of the changed line, event lines too, and git log -p goes
# on past a version that does not load, showing it as it is.
if [ -n "$windows" ] || ! command -v git >/dev/null; then
  echo "skipped: git's diff driver (no git, or a Windows build)"
else
readme="$here/../../README.md"
combining=$(awk '/^## /{ f = ($0 == "## Combining mods") } f' "$readme")
config=$(grep -E '^git config diff\.varnoleth\.' <<<"$combining")
attributes=$(awk '/^```gitattributes$/{ f = 1; next } /^```/{ f = 0 } f' <<<"$combining")
if [ -n "$config" ] && [ -n "$attributes" ]; then ok; else bad "README: no diff driver lines in Combining mods"; fi
(
  # The driver calls varnoleth-cli by name; no configuration of this machine takes part.
  ln -s "$(realpath "$cli")" "$work/varnoleth-cli" && from=$(realpath "$sample") || exit 1
  mkdir "$work/bin" "$work/home" "$work/repo" && mv "$work/varnoleth-cli" "$work/bin/" && cd "$work/repo" || exit 1
  export PATH="$work/bin:$PATH" HOME="$work/home" GIT_CONFIG_NOSYSTEM=1 GIT_PAGER=cat LC_ALL=C.UTF-8
  git init -q
  git config user.name tester && git config user.email tester@example.org && git config core.autocrlf false
  printf '%s\n' "$attributes" >.gitattributes
  eval "$config"
  commit() { git add . && git commit -qm "$1"; }
  cp "$from" empathy.ini && commit sample
  # Event lines just below their "group =" line: the first file's second, the second group's first.
  sed -i -e 's/^event = random_mission_success, 0.0859/event = random_mission_success, 0.0777/' \
    -e 's/^event = object_destruction, -0.025/event = object_destruction, -0.5/' empathy.ini && commit event
  sed -i 's/^event = object_destruction, -0.5/event = object_destruction, -0,5/' empathy.ini && commit broken
  sed -i 's/^event = object_destruction, -0,5/event = object_destruction, -0.6/' empathy.ini && commit mended
  git log -p --format='commit %s' >"$work/log" 2>"$work/log-err"
  echo $? >"$work/log-code"
)
if [ "$(cat "$work/log-code" 2>/dev/null)" = 0 ] && [ ! -s "$work/log-err" ]; then ok; else
  bad "git log -p: exit $(cat "$work/log-code" 2>/dev/null)"; show "$work/log-err"; fi
if [ "$(grep -c '^diff --git a/empathy.ini' "$work/log")" -eq 4 ]; then ok; else
  bad "git log -p shows not every commit's change"; grep '^commit\|^diff' "$work/log"; fi
# The header of the hunk that holds each changed event line.
awk '/^@@/ { header = $0 } /^\+event = (random_mission_success, 0\.0777|object_destruction, -0\.5)\r?$/ { print header }' \
  "$work/log" | sed 's/^@@ [^@]* @@ //' >"$work/headers"
printf '%s\n' 'group = vn_navy_grp' 'group = vn_police_grp' >"$work/expected"
same "$work/headers" "$work/expected" "git log -p: the hunk of an event line is headed by its group"
contains "$work/log" '-; varnoleth-cli could not read this version, shown as it is: "-0,5" is an invalid float (line 16)' "git log -p past a version that does not load"
contains "$work/log" '+event = object_destruction, -0,5' "git log -p shows a version that does not load as it is"
fi
