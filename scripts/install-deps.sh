#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tessaly needs.
# Packages already present are skipped, so a second run costs one dpkg query.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake make pkg-config
  # Qt 6 widgets, printing and networking
  qt6-base-dev libgl-dev
  # print jobs handed to the print system with their outcome known
  libcups2-dev
  # help: .qhp compiled by qhelpgenerator, shown by Qt Assistant / QHelpEngine
  qt6-tools-dev qt6-tools-dev-tools assistant-qt6 qt6-documentation-tools libqt6sql6-sqlite
  # the web update's transfers (HTTP and HTTPS, proxy, bounded headers)
  libcurl4-openssl-dev
  # signatures of downloaded updates
  libsodium-dev minisign
  # Arial-compatible metrics for the chart and the window
  fonts-liberation
  # real-window smoke tests
  xvfb xdotool xauth libx11-dev
  # real-desktop tests: a window manager, the accessibility tree over a private bus
  openbox python3-pyatspi python3-gi at-spi2-core dbus-daemon dbus-bin dbus-x11 x11-utils xclip
  # the locales the regional tests run under (generated below)
  locales
  # checking the installed desktop entry and starting it as a desktop does
  desktop-file-utils libglib2.0-bin
  # reading back PDFs
  poppler-utils
  # a real printer queue in the tests
  cups cups-client printer-driver-cups-pdf
  # local HTTP server and proxy in the update tests
  python3 tinyproxy
  # the update tests' TLS server: a self-signed certificate made for each run
  openssl
  # benchmarks; exact roots for the rate accuracy check
  libbenchmark-dev python3-mpmath
  # fuzz targets: clang++ with libFuzzer and its sanitizer runtimes
  clang libclang-rt-14-dev
)

# Locales the tests name in LANG, LC_ALL, LC_NUMERIC and LC_MONETARY (the German
# one has a comma as decimal separator), so the environments they try are ones a
# real system can have; each is generated once, skipped when present.
test_locales=(de_DE.UTF-8 en_US.UTF-8)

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

# `locale -a` spells de_DE.UTF-8 as de_DE.utf8.
generated=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8$/utf8/')
to_generate=()
for l in "${test_locales[@]}"; do
  normal=$(printf '%s' "$l" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8$/utf8/')
  grep -qxF "$normal" <<<"$generated" || to_generate+=("$l")
done
if [ ${#to_generate[@]} -gt 0 ]; then
  echo "Generating locales: ${to_generate[*]}"
  for l in "${to_generate[@]}"; do
    line="$l ${l#*.}"
    # Uncomment the line when it is there, add it when it is not.
    if grep -qE "^# *${line}\$" /etc/locale.gen 2>/dev/null; then
      "${sudo[@]}" sed -i -E "s/^# *(${line})\$/\1/" /etc/locale.gen
    elif ! grep -qxF "$line" /etc/locale.gen 2>/dev/null; then
      echo "$line" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${sudo[@]}" locale-gen >/dev/null
fi
