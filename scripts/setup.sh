#!/usr/bin/env bash
# Installs every Debian package Morvel needs to build, run and test.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake g++ ninja-build pkg-config lld \
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libgl1-mesa-dev libglib2.0-dev qt6-translations-l10n \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libfluidsynth-dev librtmidi-dev timgm6mb-soundfont libfontconfig-dev libfreetype-dev \
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation2 \
  fontconfig xvfb xauth xdg-utils openbox xdotool \
  acl attr util-linux strace e2fsprogs \
  clang-14 libclang-rt-14-dev
