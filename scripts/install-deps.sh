#!/usr/bin/env bash
# Installs on Debian 12 whatever the build and the tests need and the machine lacks,
# and the packages given as arguments (what one script alone needs).
#   scripts/install-deps.sh [package...]
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools
  libqt6printsupport6 libqt6svg6 libgl-dev
  libsqlite3-dev zlib1g-dev unixodbc-dev libsqliteodbc
  libgtest-dev libgmock-dev
  libharfbuzz-dev libdeflate-dev
  poppler-utils qpdf fonts-liberation
  tzdata  # the summer-time date tests set TZ to real zones
  lintian  # the package check: scripts/package.sh, tests/package
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
