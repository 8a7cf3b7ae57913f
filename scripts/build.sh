#!/usr/bin/env bash
# Configures and builds into build/ (programs and their data in build/bin):
#   (none)          everything: programs, all tests, benchmarks;
#   programs        only the programs and their data (the window, qxc-cli,
#                   qxc-cli-update, qxc-update);
#   no-core-tests   everything but the tests of the core, the CLI and the downloader,
#                   which scripts/test.sh builds and runs under the sanitizers instead.
set -euo pipefail
cd "$(dirname "$0")/.."
core_tests=ON
[ "${1:-}" = "no-core-tests" ] && core_tests=OFF
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQXC_BUILD_CORE_TESTS=$core_tests >/dev/null
if [ "${1:-}" = "programs" ]; then
  targets=(qxc-cli qxc-update qxc_data)
  # Present when Qt is: the window and the CLI's update.
  grep -q '^QXC_BUILD_APP:BOOL=ON' build/CMakeCache.txt && targets+=(qxc)
  grep -q '^QXC_BUILD_NET:BOOL=ON' build/CMakeCache.txt && targets+=(qxc-cli-update)
  cmake --build build -j"$(nproc)" --target "${targets[@]}"
else
  cmake --build build -j"$(nproc)"
fi
