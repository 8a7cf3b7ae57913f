#!/bin/bash
# The main window's large ticket and its exit, timed offscreen by window_timings on
# copies of the shipped data:
#  - 完全投注 with no row marked: every one of the 15,000,000 numbers, a 171 MB file;
#  - 投单兑奖 of that ticket (renamed for a drawn period) while the view shows it;
#  - the exit after a saved statistics run, RUNS closes (default 5) without a change,
#    and one after a mark changed.
#
#   bash bench/window_process.sh [RUNS]      after building qxc_data and window_timings
set -euo pipefail
export LC_ALL=C QT_QPA_PLATFORM=offscreen
cd "$(dirname "$0")/.."
runs=${1:-5}
timings=${QXC_TIMINGS:-build/bin/window_timings} # QXC_TIMINGS: another build to compare with
# On the disk of build/bin, as a user's program directory would be.
appdir=$(mktemp -d build/window-timings.XXXXXX)
trap 'rm -rf "$appdir"' EXIT

prepare() {
    rm -rf "$appdir"/*
    cp -r build/bin/data build/bin/music "$appdir/"
    mkdir -p "$appdir/data/qxc"
}

# The ticket: a state of one row, not marked (GBK: 位码).
prepare
printf '\241\357 2026128\r\n\241\370 1\r\n\r\n|\316\273\302\353|1-2-3-4-5-6|0.5|15|2|0|**|00001\r\n' \
    >"$appdir/data/qxc/data"
"$timings" ticket "$appdir"
ls -l "$appdir"/data/qxc/*.t | awk '{ printf "ticket file: %d bytes\n", $5 }'
# The same ticket for the drawn period 2026128, shown and checked (投单兑奖).
mv "$appdir"/data/qxc/*.t "$appdir/data/qxc/2026128期完全投注单-1.t"
"$timings" check "$appdir" "2026128期完全投注单-1"

# The exit after a statistics run that was saved.
prepare
"$timings" stat "$appdir"
ls -l "$appdir/data/qxc/data" | awk '{ printf "saved state: %d bytes\n", $5 }'
"$timings" exit "$appdir" "$runs"
