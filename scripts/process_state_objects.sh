#!/bin/bash
# Lists the writable process-wide objects of the deliverables' static libraries, one a line as
# "library object": every symbol of object type in a writable data section (.bss, .data, .tbss,
# .tdata and their per-symbol sections; .data.rel.ro is read-only once loaded), without guard
# variables (_ZGV) and the exception personality reference. A local object is one per object
# file; a global, weak or unique one (an inline function's static) is one however many object
# files hold it.
# Usage: bash scripts/process_state_objects.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
for dir in platform core windowmodels documents render rowwindow mainwindow component resources; do
    for lib in "$build/$dir"/lib*.a; do
        [ -e "$lib" ] || continue
        objdump -t "$lib" 2>/dev/null | awk -v lib="$(basename "$lib")" '
            /^[^ ]+\.o:[ \t]+file format/ { member = $1; sub(/:$/, "", member); next }
            /^[0-9a-f]+ / {
                flags = substr($0, length($1) + 2, 7)
                if (substr(flags, 7, 1) != "O") next
                split(substr($0, length($1) + 10), parts, "\t")
                section = parts[1]
                name = parts[2]; sub(/^[0-9a-f]+ /, "", name); sub(/^\.hidden /, "", name)
                if (section !~ /^\.(bss|data|tbss|tdata)/ || section ~ /^\.data\.rel\.ro/) next
                if (name ~ /^_ZGV/ || name ~ /^DW\.ref\./) next
                key = (substr(flags, 1, 1) == "l") ? lib "/" member " " name : name
                print key "\t" lib "\t" name
            }'
    done
done | sort -u -t$'\t' -k1,1 | cut -f2,3 | while IFS=$'\t' read -r lib symbol; do
    echo "$lib $(c++filt "$symbol")"
done | sort
