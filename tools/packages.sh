#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (as root, or
# with sudo), and any named after them; does nothing when all are there.
set -euo pipefail
PACKAGES="g++ cmake ninja-build pkg-config ccache qt6-base-dev qt6-tools-dev qt6-l10n-tools libgl-dev libjpeg-dev libpng-dev libgtest-dev libgmock-dev \
libbenchmark-dev libgif-dev libsqlite3-dev libzip-dev libchm-dev fp-utils zip fonts-liberation fonts-dejavu-core xvfb xauth xdotool x11-utils imagemagick \
poppler-utils desktop-file-utils appstream dpkg-dev $*"

missing=()
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
