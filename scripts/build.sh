#!/usr/bin/env bash
# Configures and builds into build/ (programs and their data in build/bin): everything,
# or with "programs" only the programs and their data (the window, qxc-cli,
# qxc-cli-update, qxc-update), without the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ "${1:-}" = "programs" ]; then
  targets=(qxc-cli qxc-update qxc_data)
  # Present when Qt is: the window and the CLI's update.
  grep -q '^QXC_BUILD_APP:BOOL=ON' build/CMakeCache.txt && targets+=(qxc)
  grep -q '^QXC_BUILD_NET:BOOL=ON' build/CMakeCache.txt && targets+=(qxc-cli-update)
  cmake --build build -j"$(nproc)" --target "${targets[@]}"
else
  cmake --build build -j"$(nproc)"
fi
