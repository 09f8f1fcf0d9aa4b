#!/usr/bin/env bash
# Configures and builds all of Varnoleth in build/ (after installing what is
# missing): the editor, varnoleth-cli, the man pages, the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The sources of each library in batches (VARNOLETH_UNITY=OFF builds them one
# by one, which an edit-and-build loop may prefer).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLETH_TESTS=ON -DVARNOLETH_MANPAGES=ON \
  -DVARNOLETH_UNITY="${VARNOLETH_UNITY:-ON}" >/dev/null
cmake --build build -j"$(nproc)"
