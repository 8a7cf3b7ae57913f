#!/bin/bash
# The peak memory of qxc-cli import as a whole process, on files made here: one line
# of 60 MB (draws separated by commas, no line break) and 3,000,000 lines of the same
# draw. Each is imported into a copy of the shipped data; prints the file's size, the
# seconds and the peak resident memory that /usr/bin/time reports.
#
#   bash bench/import_memory.sh      after bash scripts/build.sh
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
cli=$PWD/build/bin/qxc-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
draw = "2026129 123456 14"
open(work + "/one-line.txt", "w").write((draw + ",") * (60 * 1024 * 1024 // (len(draw) + 1)))
open(work + "/many-lines.txt", "w").write((draw + "\n") * 3000000)
PY
for name in one-line many-lines; do
    rm -rf "$work/app"
    mkdir "$work/app"
    cp -r build/bin/data "$work/app/"
    size=$(stat -c %s "$work/$name.txt")
    # import exits 1 here (no draw is appended): only its time and memory count.
    /usr/bin/time -f "%e s %M KB" -o "$work/time" "$cli" import --appdir "$work/app" "$work/$name.txt" \
        >/dev/null 2>&1 || true
    echo "qxc-cli import $name.txt ($((size / 1048576)) MB): $(tail -1 "$work/time")"
done
