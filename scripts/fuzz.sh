#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ and fuzzes each for SECONDS (default 60): scripts/fuzz.sh [SECONDS [TARGET...]].
# Each grows its corpus in build-fuzz/corpus/<target>/ from the committed seeds, the seeds that
# are findings still (fuzz/pending/<target>/) and the test fixtures; an input that crashes,
# breaks a property, runs over 10 s or takes too much memory lands in
# build-fuzz/findings/<target>/. With MORVEL_FUZZ_KEEP_GOING=1 a target goes on after a finding
# (one fuzzing process at a time) and lists them all at the end; MORVEL_FUZZ_SKIP="property;..."
# looks past properties whose finding is known and would stop every input (the property names
# as the targets print them). Needs clang and its runtime
# (Debian: clang-14, libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
seconds="${1:-60}"
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(tab draw settings profile project interface)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_VISIBILITY_PRESET=default -DCMAKE_C_VISIBILITY_PRESET=default \
  -DCMAKE_VISIBILITY_INLINES_HIDDEN=OFF \
  -DMORVEL_SANITIZE=ON -DMORVEL_BUILD_TESTS=OFF -DMORVEL_BUILD_BENCH=OFF
cmake --build build-fuzz --parallel 4 --target "${targets[@]/%/_fuzzer}"

# Absolute paths: the targets work in a folder of their own.
tab_inputs=("$root/fuzz/corpus/tab" "$root/tests/documents/fixtures"
  "$root/tests/documents/fixtures/bad" "$root/tests/render/fixtures")
# libFuzzer takes folders only.
mkdir -p build-fuzz/seeds
cp resources/Morvel.ini build-fuzz/seeds/
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan_suppressions.txt"
export QT_QPA_PLATFORM=offscreen
# The working folders on a memory file system (the writers sync every file they replace, which
# on a disk would cost most of a run), in one folder removed at the end: fuzzing jobs end without
# removing theirs.
if [[ -d /dev/shm && -w /dev/shm ]]; then
  TMPDIR="$(mktemp -d /dev/shm/morvel-fuzz.XXXXXX)"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
keep_going=()
if [[ "${MORVEL_FUZZ_KEEP_GOING:-0}" == 1 ]]; then
  keep_going=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
fi
status=0
for target in "${targets[@]}"; do
  corpus="$root/build-fuzz/corpus/$target"
  findings="$root/build-fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  inputs=("$root/fuzz/corpus/$target")
  [[ -d "$root/fuzz/pending/$target" ]] && inputs+=("$root/fuzz/pending/$target")
  # The limits leave room for the sanitizers.
  limits=(-timeout=10 -rss_limit_mb=2048)
  max_len=8192
  case "$target" in
    tab | interface) inputs+=("${tab_inputs[@]}") ;;
    # Up to files of hundreds of labels and many measures: inputs grow to the maximum at once
    # (libFuzzer would otherwise grow them a few bytes at a time and stay near the seeds), and
    # the dictionary brings the numbers where the drawing's arithmetic ends. The targets of
    # files of items (draw, tab, interface) also set whole numbers, or runs of them along a line,
    # to those numbers.
    draw)
      inputs+=("${tab_inputs[@]}")
      limits=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 -len_control=0
        -dict="$root/fuzz/draw.dict")
      max_len=65536
      ;;
    settings | profile) inputs+=("$root/build-fuzz/seeds") ;;
  esac
  stamp="$(mktemp)"
  echo "== $target: ${seconds}s"
  if ! "build-fuzz/fuzz/${target}_fuzzer" "$corpus" "${inputs[@]}" \
      -max_total_time="$seconds" -max_len="$max_len" "${limits[@]}" -print_final_stats=1 \
      "${keep_going[@]}" -artifact_prefix="$findings/"; then
    status=1
  fi
  new_findings="$(find "$findings" -type f -newer "$stamp")"
  rm -f "$stamp"
  if [[ -n "$new_findings" ]]; then
    echo "== $target findings:"
    echo "$new_findings"
    status=1
  fi
done
exit "$status"
