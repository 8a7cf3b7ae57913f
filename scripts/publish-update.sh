#!/usr/bin/env bash
# Prepares the files of a release for the update server, under a manifest signed with
# the release key.
#
#   scripts/publish-update.sh KEY.pem VERSION OUTDIR [PROGRAM [UPDATER]]
#
# KEY.pem is the Ed25519 private key of the project (keep it off the update server
# and out of the repository). PROGRAM and UPDATER default to build/bin/qxc and
# build/bin/qxc-update. OUTDIR/soft/ receives:
#   gx.rar      the release manifest, a short text:
#                 version VERSION
#                 program qxc.rar SIZE SHA256      (of PROGRAM itself)
#                 updater Update.rar SIZE SHA256   (of UPDATER itself)
#   gx.rar.sig  the Ed25519 signature (64 raw bytes) of the line
#               "qxc release manifest v1" and its LF followed by gx.rar's bytes
#   qxc.rar     PROGRAM, gzipped
#   Update.rar  UPDATER, gzipped
# Upload OUTDIR/soft/ as /soft/ of the update server, replacing what is there.
#
# The program checks the manifest's signature with the public key built into it
# (cmake -DQXC_RELEASE_KEY=...) or the update_key setting, and lets a file in only
# when it unpacks to the size and SHA-256 the manifest names for its role; this
# script prints that key in the form both take.
set -euo pipefail

if [ $# -lt 3 ]; then
    sed -n '5,6p' "$0" | sed 's/^# *//' >&2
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
    [ "$file" = "$key" ] || [ -s "$file" ] || { echo "empty: $file" >&2; exit 2; }
done

mkdir -p "$out/soft"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One manifest line: ROLE NAME SIZE SHA256 of the file as installed.
entry() {
    local role=$1 name=$2 file=$3
    printf '%s %s %s %s\n' "$role" "$name" "$(stat -c %s "$file")" "$(sha256sum "$file" | cut -d' ' -f1)"
}

{
    printf 'version %s\n' "$version"
    entry program qxc.rar "$program"
    entry updater Update.rar "$updater"
} >"$work/gx.rar"
# What is signed: the manifest's domain line, then the manifest.
{ printf 'qxc release manifest v1\n'; cat "$work/gx.rar"; } >"$work/signed"
openssl pkeyutl -sign -inkey "$key" -rawin -in "$work/signed" -out "$work/gx.rar.sig"
gzip -9 -n -c "$program" >"$work/qxc.rar"
gzip -9 -n -c "$updater" >"$work/Update.rar"

# Signatures of an earlier scheme must not stay beside the new files.
rm -f "$out/soft/qxc.rar.sig" "$out/soft/Update.rar.sig"
mv "$work/gx.rar" "$work/gx.rar.sig" "$work/qxc.rar" "$work/Update.rar" "$out/soft/"

echo "release public key (QXC_RELEASE_KEY / update_key):"
openssl pkey -in "$key" -pubout -outform DER | tail -c 32 | base64
