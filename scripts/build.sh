#!/usr/bin/env bash
# Configures and builds everything into build/ (the program folder is build/app/), with debug
# information; arguments are passed to cmake's configure step after these settings.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_DEBUG_INFO=ON "$@"
cmake --build build --parallel "$(nproc)"
