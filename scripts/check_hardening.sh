#!/usr/bin/env bash
# Checks that each binary given was built hardened: every symbol bound at load (full RELRO with
# BIND_NOW, so no writable relocation table is left to overwrite) and the stack protector in use.
set -u
failed=0
for binary in "$@"; do
  if ! dynamic=$(readelf --wide --dynamic "$binary") ||
    ! headers=$(readelf --wide --program-headers "$binary") ||
    ! symbols=$(readelf --wide --dyn-syms "$binary"); then
    echo "$binary: not readable"
    failed=1
    continue
  fi
  if ! grep -Eq '\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic"; then
    echo "$binary: not linked with -z now (no BIND_NOW)"
    failed=1
  fi
  if ! grep -q GNU_RELRO <<<"$headers"; then
    echo "$binary: no RELRO segment"
    failed=1
  fi
  if ! grep -q '__stack_chk_fail' <<<"$symbols"; then
    echo "$binary: no stack protector (__stack_chk_fail not used)"
    failed=1
  fi
done
exit "$failed"
