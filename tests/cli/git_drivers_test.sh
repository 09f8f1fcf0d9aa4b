#!/usr/bin/env bash
# varnoleth-cli as git's merge and diff driver, set up exactly as the README's
# "Combining mods" says (its .gitattributes and git config lines are taken
# from it), in real repositories in a temporary folder:
#   - two branches changing different rates (on neighbouring lines, which a
#     merge of lines cannot take) merge cleanly with both changes;
#   - a real conflict stops the merge, listed, with our version left in place;
#   - git diff shows the changed rates with their groups, and nothing for a
#     reformatted copy;
#   - the same on a real mod file, where one is there.
# The man page repeats the README's lines.
#   git_drivers_test.sh CLI README MAN_INCLUDE SAMPLE [REAL_FIXTURES]
# Exits 77 (skipped) without git, or for a Windows build.
set -u
cli=$(realpath "$1") readme=$2 man=$3 sample=$(realpath "$4") real=${5:-}
if ! command -v git >/dev/null; then
  echo "skipped: no git"
  exit 77
fi
if [[ $cli == *.exe ]]; then
  echo "skipped: a Windows build"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }
contains() { if grep -qF -- "$2" "$1"; then ok; else bad "$3: '$2' not in $(basename "$1")"; cat "$1"; fi; }
lacks() { if grep -qF -- "$2" "$1"; then bad "$3: '$2' in $(basename "$1")"; cat "$1"; else ok; fi; }

# The drivers call varnoleth-cli by name, as the README's lines do. No
# configuration of this machine's user or system takes part.
mkdir "$work/bin" "$work/home"
ln -s "$cli" "$work/bin/varnoleth-cli"
export PATH="$work/bin:$PATH" HOME="$work/home" GIT_CONFIG_NOSYSTEM=1 GIT_PAGER=cat LC_ALL=C.UTF-8
git config --global user.name tester
git config --global user.email tester@example.org
git config --global init.defaultBranch main
git config --global core.autocrlf false

# The README's lines: the git config lines and the .gitattributes block of "Combining mods".
section=$(awk '/^## /{ f = ($0 == "## Combining mods") } f' "$readme")
config=$(grep -E '^git config (merge|diff)\.varnoleth\.' <<<"$section")
attributes=$(awk '/^```gitattributes$/{ f = 1; next } /^```/{ f = 0 } f' <<<"$section")
if [ "$(wc -l <<<"$config")" -eq 4 ] && [ -n "$attributes" ]; then ok; else
  bad "README: no git config lines or .gitattributes in Combining mods"; echo "$config"; echo "$attributes"; exit 1; fi

# The man page repeats them, as roff writes them.
page=$(sed -e 's/\\-/-/g' -e 's/\\e/\\/g' "$man")
while IFS= read -r line; do
  if grep -qxF -- "$line" <<<"$page"; then ok; else bad "the man page lacks the README's line: $line"; fi
done <<<"$config"$'\n'"$attributes"

# A repository with the drivers set, its first commit the file given.
new_repository() {
  local repo=$1 file=$2
  mkdir "$repo" && cd "$repo" || exit 1
  git init -q
  printf '%s\n' "$attributes" >.gitattributes
  eval "$config"
  cp "$file" empathy.ini
  git add . && git commit -qm base
}
# empathy.ini with the number after the last comma of line N replaced; the line keeps its end.
set_line() {
  awk -v n="$1" -v v="$2" 'NR == n { cr = sub(/\r$/, "") ? "\r" : ""; sub(/,[^,]*$/, ", " v); $0 = $0 cr } { print }' \
    empathy.ini >e && mv e empathy.ini
}

# The sample: line 7 is vn_navy_grp's rate towards vn_police_grp (0.25), line 8 its rate towards vn_miners_grp.
new_repository "$work/sample" "$sample"
git checkout -qb police && set_line 7 0.3 && git commit -qam "navy likes the police more"
git checkout -q main && git checkout -qb miners && set_line 8 0.6 && git commit -qam "navy likes the miners more"
git checkout -q miners
# A merge of lines conflicts on these neighbouring lines.
git show main:empathy.ini >"$work/base.ini"
git show police:empathy.ini >"$work/police.ini"
git merge-file -q -p empathy.ini "$work/base.ini" "$work/police.ini" >/dev/null
code=$? # the number of conflicts
if [ "$code" -eq 1 ]; then ok; else bad "a merge of lines gave $code conflicts, not 1: the test shows nothing"; fi

git merge -q -m merged police >"$work/out" 2>&1
code=$?
if [ "$code" -eq 0 ]; then ok; else bad "a clean merge failed (exit $code)"; cat "$work/out"; fi
varnoleth-cli diff "$work/base.ini" empathy.ini >"$work/changes"
printf '%s\n' '"vn_navy_grp": empathy_rate towards "vn_police_grp" 0.25 -> 0.3' \
  '"vn_navy_grp": empathy_rate towards "vn_miners_grp" 0.1 -> 0.6' >"$work/expected"
if cmp -s "$work/changes" "$work/expected"; then ok; else bad "the merge does not hold both changes"; cat "$work/changes"; fi
if [ -z "$(git status --porcelain)" ]; then ok; else bad "a clean merge left changes"; git status --short; fi

# A conflict: both branches change the same rate.
git checkout -q main && git checkout -qb rival && set_line 7 0.9 && git commit -qam "navy likes the police much more"
cp empathy.ini "$work/rival.ini"
git merge -m merged police >"$work/out" 2>&1
code=$?
if [ "$code" -ne 0 ]; then ok; else bad "a conflicting merge succeeded"; fi
contains "$work/out" 'empathy.ini:7: conflict: rate "vn_navy_grp" → "vn_police_grp": base 0.25, ours 0.9, theirs 0.3 (theirs:7)' "conflict listed"
contains "$work/out" "CONFLICT (content): Merge conflict in empathy.ini" "git stops the merge"
if [ "$(git status --porcelain empathy.ini)" = "UU empathy.ini" ]; then ok; else bad "not marked conflicted: $(git status --porcelain)"; fi
if cmp -s empathy.ini "$work/rival.ini"; then ok; else bad "our version was not left in the work tree"; fi
# Settled one way, as the README shows.
git show :1:empathy.ini >"$work/stage-base.ini" && git show :3:empathy.ini >"$work/stage-theirs.ini"
if varnoleth-cli merge "$work/stage-base.ini" empathy.ini "$work/stage-theirs.ini" --prefer theirs -o empathy.ini 2>/dev/null \
  && grep -q 'empathy_rate = vn_police_grp, 0.3' empathy.ini && git add empathy.ini && git commit -qm settled; then ok; else
  bad "settling the conflict as the README shows failed"; fi

# git diff: the changed rate with the group whose section it is in; nothing for a reformatted copy.
git diff main police >"$work/diff"
contains "$work/diff" "@@ group = vn_navy_grp" "git diff names the group"
contains "$work/diff" "-empathy_rate = vn_police_grp, 0.25" "git diff shows the old rate"
contains "$work/diff" "+empathy_rate = vn_police_grp, 0.3" "git diff shows the new rate"
git -c color.diff=always diff main police >"$work/diff"
lacks "$work/diff" $'\e[41m\r' "git diff marks the line ends"
git checkout -q main && git checkout -qb reformatted
{ printf '; reformatted\r\n'; sed -e 's/ = /=/' -e 's/, 0.25\r$/, 0.250000 ; same\r/' empathy.ini; } >e && mv e empathy.ini
git commit -qam reformatted
if [ -z "$(git diff main reformatted)" ]; then ok; else bad "git diff shows a reformatted copy"; git diff main reformatted | head; fi

# A real mod file: two branches edit different rates, one rate on both.
if [ -n "$real" ] && [ -d "$real" ] && file=$(ls "$real"/*.ini 2>/dev/null | head -n 1) && [ -n "$file" ]; then
  new_repository "$work/real" "$file"
  rates=$(grep -n '^ *empathy_rate' empathy.ini | cut -d: -f1)
  first=$(sed -n 10p <<<"$rates") second=$(sed -n 500p <<<"$rates") third=$(sed -n 900p <<<"$rates")
  git checkout -qb one && set_line "$first" 0.111 && set_line "$third" 0.333 && git commit -qam one
  git checkout -q main && git checkout -qb two && set_line "$second" -0.222 && git commit -qam two
  git merge -q -m merged one >"$work/out" 2>&1 || bad "real file: a clean merge failed"
  varnoleth-cli diff "$file" empathy.ini >"$work/changes"
  if [ "$(wc -l <"$work/changes")" -eq 3 ] && grep -q ' -> 0.111$' "$work/changes" && grep -q ' -> -0.222$' "$work/changes" \
    && grep -q ' -> 0.333$' "$work/changes"; then ok; else bad "real file: the merge does not hold the three changes"; cat "$work/changes"; fi
  git checkout -q main && git checkout -qb three && set_line "$first" 0.999 && git commit -qam three
  if ! git merge -m merged one >"$work/out" 2>&1; then ok; else bad "real file: a conflicting merge succeeded"; fi
  contains "$work/out" "empathy.ini:$first: conflict: rate " "real file: conflict listed"
  contains "$work/out" ", ours 0.999, theirs 0.111 (theirs:$first)" "real file: conflict listed"
else
  echo "skipped: no real files at $real"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
