#!/usr/bin/env bash
# Installs what is missing, builds, and runs Varnoleth's command-line tool:
# with no arguments it checks and normalises the shipped sample; any arguments
# go to varnoleth-cli as they are (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cli=build/cli/varnoleth-cli
if [ "$#" -gt 0 ]; then
  exec "$cli" "$@"
fi
"$cli" check examples/empathy.ini
"$cli" normalize examples/empathy.ini | head -n 12
