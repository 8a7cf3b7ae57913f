#!/usr/bin/env bash
# Sets up, checks the formatting, compiles the core with every source on its own, and
# runs every test once: the window's tests and the test of the Debian package on the
# build the package ships; the tests of the core, the CLI and the downloader on the same
# sources built again under AddressSanitizer and UndefinedBehaviorSanitizer, which
# check all that these tests do.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/format.sh --check
# The core once more with each source compiled on its own (objects only, unoptimised,
# no tests): a file that compiles only thanks to the headers of another file of its
# unity batch fails here.
cmake -S . -B build-single -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DQXC_UNITY_BUILD=OFF \
      -DQXC_BUILD_APP=OFF -DQXC_BUILD_NET=OFF -DQXC_BUILD_TESTS=OFF -DQXC_BUILD_BENCH=OFF >/dev/null
cmake --build build-single -j"$(nproc)" --target qxc_core
scripts/build.sh no-core-tests
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
# The Debian package, unpacked and run as an installed copy.
tests/package/package_test.sh build

# -O1: the sanitizers' instrumentation costs most to compile at higher levels. Line
# tables only (-g1): the reports name file and line.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQXC_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DQXC_BUILD_APP=OFF -DQXC_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
(cd build-asan && ctest --output-on-failure -j2)
