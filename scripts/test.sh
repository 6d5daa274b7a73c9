#!/usr/bin/env bash
# Builds and runs every test headless; CTest prints the summary. Then the same suite again,
# built with the address and undefined-behaviour sanitizers (scripts/test_sanitized.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
(
  export QT_QPA_PLATFORM=offscreen
  cd build
  ctest --output-on-failure --parallel "$(nproc)"
)
bash scripts/test_sanitized.sh
