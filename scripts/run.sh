#!/usr/bin/env bash
# Installs what building and running the editor needs, builds the editor
# alone in build/, and starts it (arguments are passed on to it).
# It needs a graphical session (DISPLAY or WAYLAND_DISPLAY). Without one it
# stops before building, installs a virtual screen and says how to use it:
#   xvfb-run -a scripts/run.sh
# Everything else (varnoleth-cli, man pages, tests): scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  bash scripts/setup.sh xvfb
  echo "run.sh: no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "run.sh: to start the editor on a virtual screen, run:  xvfb-run -a scripts/run.sh" >&2
  exit 1
fi
bash scripts/setup.sh run
# A first configure leaves out the tests and the man pages, which need packages
# the editor does not; a build folder that scripts/build.sh set up keeps them.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLETH_TESTS=OFF -DVARNOLETH_MANPAGES=OFF \
    -DVARNOLETH_UNITY="${VARNOLETH_UNITY:-ON}" >/dev/null
fi
cmake --build build -j"$(nproc)" --target varnoleth
exec build/app/varnoleth "$@"
