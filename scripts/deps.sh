#!/usr/bin/env bash
# Installs every Debian package that building, running and testing kelvane needs,
# and only those that are missing.  CI has no standard input, so apt runs
# non-interactively.
#   scripts/deps.sh          what the build, the tests and the benchmarks need
#   scripts/deps.sh fuzz     that and clang with its fuzzer runtime (make fuzz)
#   scripts/deps.sh shots    that and a virtual X server with screenshot tools
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config mold
  qt6-base-dev libgl-dev
  libperl-dev perl-doc
  libexpat1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-liberation
  locales
  python3
  iverilog ghdl ngspice ghostscript libxml2-utils libwmf-bin libtiff-tools netpbm poppler-utils
  libreoffice-impress-nogui
  xvfb xdotool
  gtkwave
)
# The fuzz targets need clang (libFuzzer comes with its runtime) and
# llvm-symbolizer for readable stacks; nothing else builds with them.
# Version 19: libFuzzer before 18 looked every feature of every run up in
# its list of rare features one by one, which took half the time of the
# readers whose inputs reach tens of thousands of features.
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang-19 libclang-rt-19-dev llvm-19)
fi
# Screenshots of the whole program under the virtual X server (which the
# tests already need: two programs share its clipboard); not for CI.
if [ "${1:-}" = "shots" ]; then
  packages+=(x11-apps imagemagick twm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run once more under a German locale to prove that numbers never
# follow the locale; that needs the locale to exist.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "deps: generating de_DE.UTF-8"
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  else
    $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
fi
