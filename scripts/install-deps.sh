#!/usr/bin/env bash
# Installs the Debian packages Tessaly needs, with apt-get (through sudo when
# not run as root), and generates the locales the tests run under.
#
#   scripts/install-deps.sh run    what building and running the program need
#                                  (`make run`, `make install`)
#   scripts/install-deps.sh test   that, and everything the tests, the
#                                  benchmarks and the fuzz targets need
#                                  (`make test`, `make bench`, `make fuzz`)
#
# Without an argument it installs what `test` does. Packages already present
# are skipped, so a second run costs one dpkg query.
set -euo pipefail

what=${1:-test}
case "$what" in
  run | test) ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

# Building the program and the grid tool, and running them.
run_packages=(
  # toolchain; Ninja makes a build with nothing to do take hundredths of a second
  g++ cmake make ninja-build pkg-config
  # LLVM's linker, which links the programs several times faster than GNU ld
  # (cmake/linker.cmake; the build falls back to the default one without it)
  lld
  # Qt 6 widgets, printing and networking; the window's X11 platform plugin,
  # and Qt's wayland platform for Wayland sessions
  qt6-base-dev libgl-dev qt6-qpa-plugins qt6-wayland
  # Qt SVG's icon engine and image plugin, for the SVG icons of the desktop's
  # icon theme in Qt's own windows (the program draws its own icon itself)
  libqt6svg6
  # print jobs handed to the print system with their outcome known
  libcups2-dev
  # help: .qhp compiled by qhelpgenerator, shown by Qt Assistant / QHelpEngine,
  # whose index lives in SQLite
  qt6-tools-dev qt6-tools-dev-tools assistant-qt6 qt6-documentation-tools libqt6sql6-sqlite
  # the web update's transfers (HTTP and HTTPS, proxy, bounded headers)
  libcurl4-openssl-dev
  # signatures of downloaded updates
  libsodium-dev
  # the update windows read where X11 put the keyboard focus (libxcb)
  libxcb1-dev
  # Arial-compatible metrics for the chart and the window
  fonts-liberation
  # the font configuration read on a thread at start (Fontconfig's header)
  libfontconfig-dev
  # the theme's PNG icons, drawn from the SVG at build time
  librsvg2-bin
)

# The tests, the benchmarks and the fuzz targets.
test_packages=(
  # the update tests' keys and signatures
  minisign
  # the styles and the other sans family the readability tests lay the windows
  # out under: a desktop style beside Fusion (with its dark and high-contrast
  # palettes) and DejaVu Sans, the family a system without Liberation falls back to
  adwaita-qt6 fonts-dejavu-core
  # the desktop's palette as users set it (qt6ct's colour schemes), and the
  # screenshots' pixels read back in the real-desktop tests
  qt6ct python3-pil
  # real-window smoke tests
  xvfb xdotool xauth libx11-dev
  # real-desktop tests: a window manager, the accessibility tree over a private bus
  openbox python3-pyatspi python3-gi at-spi2-core dbus-daemon dbus-bin dbus-x11 x11-utils xclip
  # a headless Weston (with its screenshooter and scene-graph reader) for the
  # Wayland table of the real-desktop tests
  weston
  # X11 programs in a Wayland session: the X server Weston starts for its X11 clients,
  # under which the X11 tables of the real-desktop tests run a second time
  xwayland
  # the locales the regional tests run under (generated below)
  locales
  # checking the installed desktop entry and starting it as a desktop does
  desktop-file-utils libglib2.0-bin
  # the installed program as a distribution ships it: the man pages read by
  # man, the icon theme's index, the AppStream metainfo validated, the Debian
  # package built by CPack (its library dependencies found by dpkg-shlibdeps)
  # and checked by lintian
  hicolor-icon-theme man-db appstream dpkg-dev file lintian
  # the installed program run as another user (setpriv)
  util-linux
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
  # the desktop benchmarks: when a window is first painted (X damage) after
  # start or after input sent through XTEST
  libxdamage-dev libxtst-dev
  # profiling the start-up and the idle memory: where the time and pages go;
  # the X requests and events of a window's first open, timestamped
  linux-perf strace xtrace
  # fuzz targets: clang++ with libFuzzer and its sanitizer runtimes
  clang libclang-rt-14-dev
)

packages=("${run_packages[@]}")
if [ "$what" = test ]; then
  packages+=("${test_packages[@]}")
fi

# Locales the tests name in LANG, LC_ALL, LC_NUMERIC and LC_MONETARY (the German
# one has a comma as decimal separator), so the environments they try are ones a
# real system can have; each is generated once, skipped when present.
test_locales=(de_DE.UTF-8 en_US.UTF-8)

# One query for every package: a call per package made `make run` wait a
# few seconds on a machine that already has them all.
declare -A installed=()
while read -r name status; do
  [ "$status" = "ii" ] && installed["$name"]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$what" = run ]; then
  exit 0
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
