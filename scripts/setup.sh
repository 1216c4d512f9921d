#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Vornix needs.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  juce-modules-source juce-tools libeigen3-dev fst-dev
  libfreetype-dev libpng-dev libjpeg-dev libasound2-dev libx11-dev libxext-dev libxtst-dev
  libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libfontconfig-dev
  libgl-dev libcurl4-openssl-dev
  # JACK next to ALSA for the standalone application; jackd2's dummy backend plays in tests
  libjack-jackd2-dev jackd2
  xvfb xauth x11-utils
  openbox
  fonts-dejavu-core fonts-dejavu-extra
  locales-all
  # Third-party VST 2 plug-ins that the tests load to exercise our own hosting code
  amsynth dpf-plugins-vst zynaddsubfx-vst lsp-plugins-vst
  # A second real host whose plug-in scanner the tests run on our plug-in, and whose own
  # windows the tests drive with the display's pointer
  ardour xdotool
  # Loads every core, so that timing-sensitive tests can be tried on a machine busier than CI's
  stress-ng
  # Reads the stacks of a program that a test started when the test fails on it
  gdb
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
