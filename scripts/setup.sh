#!/usr/bin/env bash
# Installs what the project needs on Debian 12, quietly, and only what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache clang-format dpkg-dev desktop-file-utils
  qt6-base-dev qt6-multimedia-dev libqt6svg6 qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev
  zlib1g-dev libssl-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-wqy-microhei
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
