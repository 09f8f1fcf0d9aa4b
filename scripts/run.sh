#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Varnoleth editor.
# It needs a graphical session (DISPLAY or WAYLAND_DISPLAY); without one, try
#   xvfb-run scripts/run.sh
# The command-line tool is built beside it: build/cli/varnoleth-cli --help
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no graphical session (DISPLAY is not set); try: xvfb-run scripts/run.sh" >&2
  exit 1
fi
exec build/app/varnoleth
