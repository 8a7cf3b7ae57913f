#!/usr/bin/env bash
# Sets up, checks the formatting, builds and runs every test and the test of the Debian
# package; then builds the core and its tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/format.sh --check
scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
# The Debian package, unpacked and run as an installed copy.
tests/package/package_test.sh build

# Line tables only (-g1): the sanitizers' reports name file and line, and the build is cheaper
# than with full debug information.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQXC_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
      -DQXC_BUILD_APP=OFF -DQXC_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
(cd build-asan && ctest --output-on-failure -j2)
