#!/usr/bin/env bash
# The layers of the code include only what their rule allows (README,
# "Architecture"):
#   data/      plain C++, no Qt. Inside it, a layer includes only itself and
#              the layers before it in this order: base numbers files table format
#   document/  data/ and Qt Core and Gui; never Qt Widgets, never the windows
#   cli/       data/ only, no Qt
# (ui/ may include data/ and document/; nothing includes ui/ but app/ and the
# window tests.) The second argument, when given, is the folder of the Qt
# Widgets headers, which document/ must not name.
set -uo pipefail
top=${1:-$(dirname "$0")/..}
widgets=${2:-}
cd "$top" || exit 2
order=(base numbers files table format)
rank() { local i; for i in "${!order[@]}"; do [[ ${order[$i]} == "$1" ]] && { echo "$i"; return; }; done; echo -1; }
bad=0
complain() { echo "layers: $1" >&2; bad=1; }
# The include lines of a file, each as what stands after #include.
includes() { grep -E '^[[:space:]]*#[[:space:]]*include' "$1" | sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//'; }
# Widget headers every Qt names so, for a build that does not say where Qt Widgets is.
common_widgets=" QAbstractItemView QAction QApplication QCheckBox QComboBox QDialog QFileDialog QLabel QLineEdit QMainWindow QMessageBox QPushButton QTableView QWidget "
is_widgets() {
  [[ $1 == QtWidgets/* ]] && return 0
  if [[ -n $widgets ]]; then [[ -e $widgets/$1 ]]; else [[ $common_widgets == *" $1 "* ]]; fi
}

while IFS= read -r file; do
  layer=$(cut -d/ -f2 <<<"$file")
  mine=$(rank "$layer")
  while IFS= read -r inc; do
    case $inc in
      \<Q*|\<q*) complain "$file includes Qt: $inc" ;;
      \"*/*\")
        other=${inc#\"}; other=${other%%/*}
        theirs=$(rank "$other")
        if ((theirs < 0)); then complain "$file includes $inc from outside data/"
        elif ((mine >= 0 && theirs > mine)); then complain "$file ($layer) includes $inc from a later layer ($other)"
        fi ;;
      \"*\")
        name=${inc#\"}; name=${name%\"}
        [[ -e $(dirname "$file")/$name ]] || complain "$file includes $inc, which is not beside it in data/" ;;
    esac
  done < <(includes "$file")
done < <(find data -name '*.h' -o -name '*.cpp' | sort)

while IFS= read -r file; do
  while IFS= read -r inc; do
    case $inc in
      \<*)
        name=${inc#<}; name=${name%>}
        is_widgets "$name" && complain "$file includes Qt Widgets: $inc" ;;
      \"*/*\")
        other=${inc#\"}; other=${other%%/*}
        (($(rank "$other") >= 0)) || complain "$file includes $inc, which is neither data/ nor document/" ;;
      \"*\")
        name=${inc#\"}; name=${name%\"}
        [[ -e document/$name ]] || complain "$file includes $inc, which is neither data/ nor document/" ;;
    esac
  done < <(includes "$file")
done < <(find document -name '*.h' -o -name '*.cpp' | sort)

while IFS= read -r file; do
  while IFS= read -r inc; do
    case $inc in
      \<Q*) complain "$file includes Qt: $inc" ;;
      \"*/*\")
        other=${inc#\"}; other=${other%%/*}
        (($(rank "$other") >= 0)) || complain "$file includes $inc, which is not data/" ;;
      \"*\")
        name=${inc#\"}; name=${name%\"}
        [[ -e cli/$name || $name == Version.h ]] || complain "$file includes $inc, which is not data/" ;;
    esac
  done < <(includes "$file")
done < <(find cli -name '*.h' -o -name '*.cpp' | sort)

((bad)) && exit 1
echo "layers: data/, document/ and cli/ include only what their layer may"
