#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# (no benchmarks) and runs them headless; the first finding fails the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Leak checking stays on: Qt, fontconfig and FluidSynth report nothing of their own here. A
# library's process-long buffer that shows up as a leak is passed over by name in
# tests/support/leak_suppressions.txt, with a note: this run is for use-after-free, overflows,
# undefined behaviour and the program's own leaks. The options also cover the test discovery
# that runs during the build. A finding exits with 66, a code no test expects: the tools' error
# paths exit with 1 and 2, so a finding there still fails its test.
export ASAN_OPTIONS="exitcode=66:halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="exitcode=66:halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/leak_suppressions.txt"
export QT_QPA_PLATFORM=offscreen

# -O1 -g1 builds about a quarter faster than -O2 -g and still gives file and line in reports.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DMORVEL_SANITIZE=ON -DMORVEL_BUILD_BENCH=OFF
cmake --build build-sanitize --parallel "$(nproc)"
# CTest starts the longest tests first once it knows their times: a first run takes them from the
# plain suite's run (the same tests, in the same proportions).
costs=Testing/Temporary/CTestCostData.txt
if [ -f "build/$costs" ] && [ ! -f "build-sanitize/$costs" ]; then
  mkdir -p "build-sanitize/$(dirname "$costs")"
  cp "build/$costs" "build-sanitize/$costs"
fi
cd build-sanitize
ctest --output-on-failure --parallel "$(nproc)"
