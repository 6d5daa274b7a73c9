#!/usr/bin/env bash
# Start-up of the editor to its main window: the time from starting Quorim until its main window
# is mapped on an X server, the median of several runs. Each run starts in a fresh copy of the
# program folder with per-user settings of its own (so no run offers to restore the rows of the
# one before); the component registration is kept between runs, as on a machine in use.
#
# Usage: bench/startup_time.sh [PROGRAM_FOLDER] [RUNS]   (default build/app, 15 runs)
# Needs Xvfb and xwininfo; uses the display in STARTUP_DISPLAY (default :66), started here.
set -euo pipefail

app=$(realpath "${1:-build/app}")
runs=${2:-15}
display=${STARTUP_DISPLAY:-:66}
work=$(mktemp -d)

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do
    xwininfo -display "$display" -root >/dev/null 2>&1 && break
    sleep 0.05
done

export MORVEL_REGISTRY="$work/registry.ini"
export MORVEL_MIDI=record
times=()
# The first run registers the component and warms the file cache; it is not counted.
for run in $(seq 0 "$runs"); do
    folder="$work/run$run"
    mkdir -p "$folder/config"
    cp -a "$app/." "$folder/"
    start=$(date +%s%N)
    (cd "$folder" && XDG_CONFIG_HOME="$folder/config" DISPLAY="$display" exec ./Quorim) \
        >/dev/null 2>&1 &
    program=$!
    shown=""
    for _ in $(seq 2000); do
        if xwininfo -display "$display" -name Morvel 2>/dev/null | grep -q IsViewable; then
            shown=$(date +%s%N)
            break
        fi
    done
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    if [ -z "$shown" ]; then
        echo "run $run: the main window did not show" >&2
        exit 1
    fi
    [ "$run" -gt 0 ] && times+=($(((shown - start) / 1000000)))
done

sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start-up to the main window, ms: ${sorted[*]}"
echo "median: ${sorted[$((${#sorted[@]} / 2))]} ms"
