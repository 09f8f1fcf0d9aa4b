#!/usr/bin/env bash
# The layers of the code include only what their rule allows (README,
# "Architecture"). data/ is plain C++: no Qt. Inside data/, a layer includes
# only itself and the layers before it in this order:
#   base numbers files table format
# The command line is a face of data/ and uses no Qt either.
set -uo pipefail
top=${1:-$(dirname "$0")/..}
cd "$top" || exit 2
order=(base numbers files table format)
rank() { local i; for i in "${!order[@]}"; do [[ ${order[$i]} == "$1" ]] && { echo "$i"; return; }; done; echo -1; }
bad=0
complain() { echo "layers: $1" >&2; bad=1; }

while IFS= read -r file; do
  layer=$(cut -d/ -f2 <<<"$file")
  mine=$(rank "$layer")
  while IFS= read -r line; do
    [[ -z $line ]] && continue
    inc=${line#*#include }
    case $inc in
      \<Q*|\<q*) complain "$file includes Qt: $inc" ;;
      \"*/*\")
        other=${inc#\"}; other=${other%%/*}
        theirs=$(rank "$other")
        if ((theirs < 0)); then complain "$file includes $inc from outside data/"
        elif ((mine >= 0 && theirs > mine)); then complain "$file ($layer) includes $inc from a later layer ($other)"
        fi ;;
    esac
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find data -name '*.h' -o -name '*.cpp' | sort)

while IFS= read -r file; do
  grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file" && complain "$file includes Qt"
done < <(find cli -name '*.h' -o -name '*.cpp' | sort)

((bad)) && exit 1
echo "layers: data/ and cli/ include only what their layer may"
