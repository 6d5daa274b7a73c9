#!/usr/bin/env bash
# Writes docs/main-window.png, the README's picture of the editor: the musician's session test
# saves the main window with its two rows, the score window and the palette as the offscreen
# platform draws them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
QT_QPA_PLATFORM=offscreen MORVEL_README_SCREENSHOT="$PWD/docs/main-window.png" \
  build/tests/app/app_tests --gtest_filter='MusicianSession.*'
