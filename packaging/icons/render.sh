#!/usr/bin/env bash
# Renders the editor's icon from its SVG into the PNG sizes that are installed
# and built into the program. Run it after changing the SVG (needs librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" -o "${size}x${size}.png" io.github.varnoleth.Varnoleth.svg
done
