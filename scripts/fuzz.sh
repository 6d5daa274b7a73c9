#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ and fuzzes each for SECONDS (default 60): scripts/fuzz.sh [SECONDS [TARGET...]].
# Each grows its corpus in build-fuzz/corpus/<target>/ from the committed seeds, the seeds that
# are findings still (fuzz/pending/<target>/), the test fixtures and seeds at the reader's size
# limits (fuzz/limit_seeds.cpp); an input that crashes, breaks a property, runs over 10 s (120 s
# for a TAB file, read or drawn) or takes too much memory lands in build-fuzz/findings/<target>/.
# With MORVEL_FUZZ_KEEP_GOING=1 a target goes on after a finding (one fuzzing process at a time)
# and lists them all at the end; MORVEL_FUZZ_SKIP="property;..."
# looks past properties whose finding is known and would stop every input (the property names
# as the targets print them). Needs clang and its runtime
# (Debian: clang-14, libclang-rt-14-dev).
# scripts/fuzz.sh --configure-only configures the fuzz build in a temporary folder and builds
# nothing: the test command runs it, so that a change that stops the fuzz build shows there
# (exit 77, skipped, where clang is not installed).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

cc=clang-14
cxx=clang++-14
if ! command -v "$cxx" >/dev/null; then
  cc=clang
  cxx=clang++
fi
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz.sh: clang is not installed (Debian: clang-14 libclang-rt-14-dev, scripts/setup.sh)" >&2
  [[ "${1:-}" == --configure-only ]] && exit 77
  exit 1
fi

configure() {
  CC="$cc" CXX="$cxx" cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" \
    -DCMAKE_CXX_VISIBILITY_PRESET=default -DCMAKE_C_VISIBILITY_PRESET=default \
    -DCMAKE_VISIBILITY_INLINES_HIDDEN=OFF \
    -DMORVEL_SANITIZE=ON -DMORVEL_BUILD_TESTS=OFF -DMORVEL_BUILD_BENCH=OFF
}

if [[ "${1:-}" == --configure-only ]]; then
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  configure "$scratch"
  # The targets the fuzzing builds must be there.
  for target in tab draw settings profile project interface; do
    ninja -C "$scratch" -t query "${target}_fuzzer" >/dev/null
  done
  exit 0
fi

seconds="${1:-60}"
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(tab draw settings profile project interface)

configure build-fuzz
cmake --build build-fuzz --parallel 4 --target "${targets[@]/%/_fuzzer}" limit_seeds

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
  # Seeds at the reader's size limits, made here rather than kept in the repository.
  limit_seeds="$root/build-fuzz/limit-seeds/$target"
  rm -rf "$limit_seeds"
  build-fuzz/fuzz/limit_seeds "$target" "$limit_seeds"
  inputs=("$root/fuzz/corpus/$target" "$limit_seeds")
  [[ -d "$root/fuzz/pending/$target" ]] && inputs+=("$root/fuzz/pending/$target")
  # The limits leave room for the sanitizers. Inputs may grow at once to what the reader takes
  # (-len_control=0; libFuzzer would otherwise grow them a few bytes at a time and stay near the
  # seeds): the settings and the profile 64 KiB, a project 1 MiB, a TAB file (read or drawn) the
  # fullest row; the exchange file has no limit, and the fullest the program writes is under
  # 1 MiB.
  # A TAB file of 20 MB takes seconds a reading or writing under the sanitizers (ten on a busy
  # machine), and each input is read and written several times: their inputs have more time,
  # and only a unit near it is reported as slow.
  limits=(-rss_limit_mb=2048 -len_control=0)
  case "$target" in
    tab | draw) limits+=(-timeout=120 -report_slow_units=100) ;;
    *) limits+=(-timeout=10) ;;
  esac
  case "$target" in
    tab | draw) max_len=20768624 ;;
    project | interface) max_len=1048576 ;;
    *) max_len=65536 ;;
  esac
  case "$target" in
    tab | interface) inputs+=("${tab_inputs[@]}") ;;
    # Up to files of hundreds of labels and many measures, drawn within a time and memory limit;
    # the dictionary brings the numbers where the drawing's arithmetic ends. The targets of files
    # of items (draw, tab, interface) also set whole numbers, or runs of them along a line, to
    # those numbers.
    draw)
      inputs+=("${tab_inputs[@]}")
      limits+=(-malloc_limit_mb=256 -dict="$root/fuzz/draw.dict")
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
