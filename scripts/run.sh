#!/usr/bin/env bash
# Sets up, builds and starts the program in its directory with the shipped history
# (under a virtual display when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh programs
if [ -x build/bin/qxc ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x900x24" build/bin/qxc "$@"
  fi
  exec build/bin/qxc "$@"
fi
exec build/bin/qxc-cli stat "$@"
