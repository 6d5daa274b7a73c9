#!/usr/bin/env bash
# Runs a command on an X display of its own, WIDTHxHEIGHT, under the openbox window manager, as
# on a person's desktop: the window manager frames, activates and focuses the windows.
#   with_window_manager.sh [--reader] WIDTHxHEIGHT COMMAND [ARGUMENT...]
# With --reader the command runs as under a screen reader: on a desktop bus of its own with the
# accessibility bus started, and Qt's accessibility bridge on.
# The X server picks a free display number itself (-displayfd), so that tests running side by
# side never race for one. The command starts once openbox has taken the display; a hang at the
# start fails after 60 s.
set -euo pipefail
reader=""
if [ "$1" = "--reader" ]; then
  reader=1
  shift
fi
size=$1
shift
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
wm=""
trap 'kill $wm $server 2>/dev/null || true; rm -rf "$work"' EXIT
# Waits until the file $1 is there (with something in it, when $3 is -s), while process $2 runs.
await() {
  for _ in $(seq 600); do
    [ "${3:--e}" "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
await "$work/display" "$server" -s || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# A desktop of its own without a session bus: nothing reaches the person's, and Qt does not leave
# a half-made connection behind (which the leak checker reports).
export DBUS_SESSION_BUS_ADDRESS=disabled:
# Its own configuration as installed; what it says about the missing desktop menu is noise.
openbox --sm-disable --startup "touch $work/ready" >/dev/null 2>&1 &
wm=$!
await "$work/ready" "$wm" || { echo "openbox did not start" >&2; exit 1; }
if [ -z "$reader" ]; then
  "$@"
  exit
fi
# The accessibility bus is started before the program, which looks for it only as it starts; its
# socket stays in this desktop's own folder.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
dbus-run-session -- sh -c 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress >/dev/null && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$@"' sh "$@"
