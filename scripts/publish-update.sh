#!/usr/bin/env bash
# Prepares the files of a release for the update server, signed with the release key.
#
#   scripts/publish-update.sh KEY.pem VERSION OUTDIR [PROGRAM [UPDATER]]
#
# KEY.pem is the Ed25519 private key of the project (keep it off the update server
# and out of the repository). PROGRAM and UPDATER default to build/bin/qxc and
# build/bin/qxc-update. OUTDIR/soft/ receives, each with a detached signature beside
# it (same name + ".sig", 64 raw bytes):
#   gx.rar      the version notice: section 更新, key qxc = VERSION (GBK text)
#   qxc.rar     the new program
#   Update.rar  the updater
# All three are gzip streams. Upload OUTDIR/soft/ as /soft/ of the update server.
#
# The program checks the signatures with the public key built into it
# (cmake -DQXC_RELEASE_KEY=...) or the update_key setting; this script prints that
# key in the form both take.
set -euo pipefail

if [ $# -lt 3 ]; then
    sed -n '4,5p' "$0" | sed 's/^# *//' >&2
    exit 2
fi
key=$1
version=$2
out=$3
root="$(cd "$(dirname "$0")/.." && pwd)"
program=${4:-$root/build/bin/qxc}
updater=${5:-$root/build/bin/qxc-update}

if ! [[ $version =~ ^[0-9]{1,5}\.[0-9]{1,5}\.[0-9]{1,5}\.[0-9]{1,5}$ ]]; then
    echo "the version must be four numbers joined by dots, like 4.0.0.33" >&2
    exit 2
fi
for file in "$key" "$program" "$updater"; do
    [ -f "$file" ] || { echo "missing: $file" >&2; exit 2; }
done

mkdir -p "$out/soft"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# gzip a file to OUTDIR/soft/NAME and sign the compressed bytes.
publish() {
    local source=$1 name=$2
    gzip -9 -n -c "$source" >"$work/$name"
    openssl pkeyutl -sign -inkey "$key" -rawin -in "$work/$name" -out "$work/$name.sig"
    mv "$work/$name" "$work/$name.sig" "$out/soft/"
}

printf '[更新]\r\nqxc=%s\r\n' "$version" | iconv -f UTF-8 -t GB18030 >"$work/notice.ini"
publish "$work/notice.ini" gx.rar
publish "$program" qxc.rar
publish "$updater" Update.rar

echo "release public key (QXC_RELEASE_KEY / update_key):"
openssl pkey -in "$key" -pubout -outform DER | tail -c 32 | base64
