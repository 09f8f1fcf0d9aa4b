#!/bin/sh
# Renders a man page as plain text for Windows, where there is no man: UTF-8
# without the terminal's bold and underlining, no word broken by a hyphen,
# lines ended by CR LF.
# Usage: man-to-text.sh GROFF PAGE.1 OUTPUT.txt
set -eu
groff=$1
page=$2
out=$3
"$groff" -man -Tutf8 -P-cbou -rHY=0 "$page" >"$out.lf"
sed 's/$/\r/' "$out.lf" >"$out.tmp"
rm "$out.lf"
mv "$out.tmp" "$out"
