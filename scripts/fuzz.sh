#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ and fuzzes each reader for SECONDS (default 60). Each grows its corpus in
# build-fuzz/corpus/<target>/ from the committed seeds and the test fixtures; an input that
# crashes or breaks a property lands in build-fuzz/findings/<target>/. Needs clang and its
# runtime (Debian: clang-14, libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
seconds="${1:-60}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_VISIBILITY_PRESET=default -DCMAKE_C_VISIBILITY_PRESET=default \
  -DCMAKE_VISIBILITY_INLINES_HIDDEN=OFF \
  -DMORVEL_SANITIZE=ON -DMORVEL_BUILD_TESTS=OFF -DMORVEL_BUILD_BENCH=OFF
targets=(tab settings profile project interface)
cmake --build build-fuzz --parallel 4 --target "${targets[@]/%/_fuzzer}"

# Absolute paths: the targets work in a folder of their own.
tab_inputs=("$root/tests/documents/fixtures" "$root/tests/documents/fixtures/bad"
  "$root/tests/render/fixtures")
# libFuzzer takes folders only.
mkdir -p build-fuzz/seeds
cp resources/Morvel.ini build-fuzz/seeds/
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
status=0
for target in "${targets[@]}"; do
  corpus="$root/build-fuzz/corpus/$target"
  findings="$root/build-fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  inputs=("$root/fuzz/corpus/$target")
  case "$target" in
    tab | interface) inputs+=("${tab_inputs[@]}") ;;
    settings | profile) inputs+=("$root/build-fuzz/seeds") ;;
  esac
  echo "== $target: ${seconds}s"
  if ! "build-fuzz/fuzz/${target}_fuzzer" "$corpus" "${inputs[@]}" \
      -max_total_time="$seconds" -max_len=8192 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$findings/"; then
    status=1
  fi
done
exit "$status"
