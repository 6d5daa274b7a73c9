#!/usr/bin/env bash
# Builds and runs every test headless; CTest prints the summary. Then the same suite again,
# built with the address and undefined-behaviour sanitizers (scripts/test_sanitized.sh).
# The plain build here goes without debug information (nothing in the run reads it);
# scripts/build.sh and scripts/run.sh build build/ with it again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DMORVEL_DEBUG_INFO=OFF
(
  export QT_QPA_PLATFORM=offscreen
  cd build
  ctest --output-on-failure --parallel "$(nproc)"
)
bash scripts/test_sanitized.sh
