#!/usr/bin/env bash
# Sets up, builds the programs and makes the Debian package build/qxc_VERSION_ARCH.deb
# (installed with: sudo apt install ./build/qxc_*.deb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh programs
(cd build && cpack -G DEB >/dev/null)
ls build/qxc_*.deb
