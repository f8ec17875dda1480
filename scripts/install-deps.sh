#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tessaly needs.
# Packages already present are skipped, so a second run costs one dpkg query.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake make pkg-config
  # Qt 6 widgets, printing and networking
  qt6-base-dev libgl-dev
  # help: .qhp compiled by qhelpgenerator, shown by Qt Assistant / QHelpEngine
  qt6-tools-dev qt6-tools-dev-tools assistant-qt6 qt6-documentation-tools libqt6sql6-sqlite
  # settings file
  libsimpleini-dev
  # signatures of downloaded updates
  libsodium-dev minisign
  # Arial-compatible metrics for the chart and the window
  fonts-liberation
  # real-window smoke tests
  xvfb xdotool xauth libx11-dev openbox
  # reading back PDFs
  poppler-utils
  # a real printer queue in the tests
  cups cups-client printer-driver-cups-pdf
  # local HTTP server and proxy in the update tests
  python3 tinyproxy
  # benchmarks
  libbenchmark-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
