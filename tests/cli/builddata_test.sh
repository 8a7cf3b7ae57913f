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
# The draws of the history and its newest period: "COUNT NEWEST".
count() {
  perl -ne 'if (/^(\d{4})=(\d*)\r?$/) { $k = int(length($2) / 8); $n += $k; $newest = sprintf("%s%03d", $1, $k) }
            END { print "$n $newest\n" }' "$history"
}

build_data
cp "$history" "$saved"
have_saved=1
read -r shipped newest < <(count)
[ "$shipped" -gt 0 ] || fail "no shipped draws in $history"

# A history that lacks the newest shipped draws gets them from the build.
perl -0777 -pi -e 's/(\d{16})\r\n(?!.*\d{4}=)/\r\n/s' "$history"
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
