#!/bin/bash
# The build never replaces the history of the program folder, which is the player's
# data folder: a draw added there is still there after the next build, and the build
# appends the shipped draws the folder's history lacks.
#   bash builddata_test.sh BUILD_DIR QXC_CLI
set -euo pipefail
build=$1
cli=$2
history=$build/bin/data/CPdata/qxcdata.h
scratch=$(mktemp -d)
saved=$scratch/qxcdata.h.saved
have_saved=0
restore() {
  if [ "$have_saved" = 1 ]; then cp "$saved" "$history"; fi
  rm -rf "$scratch"
}
trap restore EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
build_data() { cmake --build "$build" --target qxc_data >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "the build failed"; }; }
count() { python3 - "$history" <<'PY'
import sys
n = 0; newest = ''
for line in open(sys.argv[1], 'rb').read().decode('ascii').split('\r\n'):
    if len(line) > 5 and line[4] == '=':
        k = (len(line) - 5) // 8
        n += k; newest = line[:4] + '%03d' % k
print(n, newest)
PY
}

build_data
cp "$history" "$saved"
have_saved=1
read -r shipped newest < <(count)
[ "$shipped" -gt 0 ] || fail "no shipped draws in $history"

# A history that lacks the newest shipped draws gets them from the build.
python3 - "$history" <<'PY'
import sys
p = sys.argv[1]
lines = open(p, 'rb').read().split(b'\r\n')
for i in range(len(lines) - 1, -1, -1):
    if len(lines[i]) > 5 + 16:
        lines[i] = lines[i][:-16]
        break
open(p, 'wb').write(b'\r\n'.join(lines))
PY
read -r fewer _ < <(count)
[ "$fewer" -eq $((shipped - 2)) ] || fail "the shortened history holds $fewer draws, not $((shipped - 2))"
build_data
read -r merged merged_newest < <(count)
[ "$merged" -eq "$shipped" ] && [ "$merged_newest" = "$newest" ] ||
  fail "after the build the history holds $merged draws to $merged_newest, not $shipped to $newest"

# A draw the player adds stays through the next build.
next=$((newest + 1))
printf '%s 123456 07\r\n' "$next" >"$scratch/draw.txt"
"$cli" import --appdir "$build/bin" "$scratch/draw.txt" >"$scratch/import.log" 2>&1 ||
  { cat "$scratch/import.log"; fail "the import of $next failed"; }
build_data
read -r after after_newest < <(count)
[ "$after" -eq $((shipped + 1)) ] && [ "$after_newest" = "$next" ] ||
  fail "after the second build the history holds $after draws to $after_newest, not $((shipped + 1)) to $next"
grep -q "12345607"$'\r'"$" "$history" || fail "the added draw's numbers are not in the history"
echo "ok: $shipped shipped draws, $next kept through the build"
