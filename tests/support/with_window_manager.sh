#!/usr/bin/env bash
# Runs a command on an X display of its own, WIDTHxHEIGHT, under the openbox window manager, as
# on a person's desktop: the window manager frames, activates and focuses the windows.
#   with_window_manager.sh WIDTHxHEIGHT COMMAND [ARGUMENT...]
# The command starts once openbox has taken the display (a hang fails after 60 s).
set -euo pipefail
size=$1
shift
if [ -z "${MORVEL_ON_DISPLAY:-}" ]; then
  exec env MORVEL_ON_DISPLAY=1 xvfb-run -a -s "-screen 0 ${size}x24" "$0" "$size" "$@"
fi
ready=$(mktemp -u)
# Its own configuration as installed; what it says about the missing desktop menu is noise.
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; rm -f "$ready"' EXIT
for _ in $(seq 600); do
  [ -e "$ready" ] && break
  kill -0 "$wm" 2>/dev/null || { echo "openbox ended at start" >&2; exit 1; }
  sleep 0.1
done
[ -e "$ready" ] || { echo "openbox did not start within 60 s" >&2; exit 1; }
"$@"
