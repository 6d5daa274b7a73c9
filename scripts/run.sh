#!/usr/bin/env bash
# Builds the editor and starts it in its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build/app
exec ./Quorim "$@"
