#!/usr/bin/env bash
# The Debian package as a user meets it: built from build/, unpacked with dpkg -x into
# a temporary root, and run from there with HOME in a temporary folder. The data must
# appear in ~/.local/share/qxc and nowhere beside the programs, a second run must keep
# what the first wrote, draws that a newer package ships must reach the user's history
# without overwriting it, the online upgrade must give way to the package manager, and
# the window must start.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}

fail() { echo "package test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack failed"
deb=$(ls -t "$build"/qxc_*.deb | head -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
home=$work/home
mkdir -p "$root" "$home"
dpkg -x "$deb" "$root"

info=$(dpkg -I "$deb")
grep -q '^ Depends:.*libqt6widgets6' <<<"$info" || fail "Depends lacks the Qt libraries: $info"
grep -q '^ Depends:.*libc6' <<<"$info" || fail "Depends lacks libc6: $info"
for path in usr/bin/qxc usr/bin/qxc-cli usr/lib/qxc/qxc usr/lib/qxc/qxc-cli usr/lib/qxc/qxc.packaged \
            usr/lib/qxc/data/CPdata/qxcdata.h usr/share/applications/qxc.desktop \
            usr/share/icons/hicolor/48x48/apps/qxc.png usr/share/icons/hicolor/256x256/apps/qxc.png; do
  [ -e "$root/$path" ] || fail "the package has no $path"
done
[ ! -e "$root/usr/lib/qxc/qxc-update" ] || fail "the package must not carry qxc-update"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/qxc.desktop" || fail "the desktop entry does not validate"
fi

# The installed copy as the system leaves it: not writable by the user.
chmod -R a-w "$root/usr"
listing() { (cd "$root" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)
cli() { env -i HOME="$home" PATH=/usr/bin:/bin "$root/usr/bin/qxc-cli" "$@"; }
data=$home/.local/share/qxc

cli stat >/dev/null || fail "qxc-cli stat failed"
[ -s "$data/data/CPdata/qxcdata.h" ] || fail "no history in $data"
[ -s "$data/data/qxc/all" ] || fail "stat wrote no result file in $data"
[ -s "$data/music/ok.wav" ] || fail "no sounds in $data"
cli ticket --full --item 位码 1-2-3-4-5-67 >/dev/null || fail "qxc-cli ticket failed"
# No saved state yet (stat writes the result file only): nothing to verify, exit 3.
verify_status() { local status=0; cli verify >/dev/null 2>&1 || status=$?; echo "$status"; }
[ "$(verify_status)" = 3 ] || fail "qxc-cli verify without a saved state did not exit with 3"

# A second run keeps what the first wrote: the result file, the ticket and its list.
result=$(sha256sum <"$data/data/qxc/all")
tickets=$(cd "$data/data/qxc" && ls ./*.t)
[ "$(verify_status)" = 3 ] || fail "the second qxc-cli verify did not exit with 3"
[ "$(sha256sum <"$data/data/qxc/all")" = "$result" ] || fail "the second run changed the result file"
[ "$(cd "$data/data/qxc" && ls ./*.t)" = "$tickets" ] || fail "the second run changed the tickets"

# A user history that lacks the shipped newest year gets it back; the draws it holds
# stay as they are.
history=$data/data/CPdata/qxcdata.h
last_year=$(grep -a -o '^[0-9]\{4\}=' "$history" | tail -n 1)
grep -a -v "^$last_year" "$history" >"$work/older"
cp "$work/older" "$history"
cli stat >/dev/null || fail "qxc-cli stat over an older history failed"
cmp -s "$history" "$root/usr/lib/qxc/data/CPdata/qxcdata.h" || fail "the shipped draws were not merged into the user's history"

# Nothing was written beside the programs.
[ "$(listing)" = "$before" ] || fail "files beside the programs changed"

# The window starts from the unpacked root (a named user, so that it asks nothing).
printf '[system]\r\nuser=测试\r\n' | iconv -f UTF-8 -t GB18030 >"$data/data/SheZhi.ini"
set +e
env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen timeout 8 "$root/usr/bin/qxc" >"$work/window.log" 2>&1
status=$?
set -e
[ $status -eq 124 ] || { cat "$work/window.log" >&2; fail "the window did not keep running (exit $status)"; }
[ "$(listing)" = "$before" ] || fail "the window wrote beside the programs"
chmod -R u+w "$root"
echo "package test: passed ($(basename "$deb"))"
