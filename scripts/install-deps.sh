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
  # signatures of downloaded updates
  libsodium-dev minisign
  # Arial-compatible metrics for the chart and the window
  fonts-liberation
  # real-window smoke tests
  xvfb xdotool xauth libx11-dev
  # real-desktop tests: a window manager, the accessibility tree over a private bus
  openbox python3-pyatspi python3-gi at-spi2-core dbus-daemon dbus-bin dbus-x11 x11-utils
  # a comma-decimal locale for the regional tests (generated below)
  locales
  # reading back PDFs
  poppler-utils
  # a real printer queue in the tests
  cups cups-client printer-driver-cups-pdf
  # local HTTP server and proxy in the update tests
  python3 tinyproxy
  # benchmarks
  libbenchmark-dev
  # fuzz targets: clang++ with libFuzzer and its sanitizer runtimes
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The German locale (comma as decimal separator) that the regional tests start
# the program in; generated once, skipped when present.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the de_DE.UTF-8 locale"
  if grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    "${sudo[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" locale-gen >/dev/null
fi
