#!/usr/bin/env bash
# Every test: the main build's suite (unit, OpenGL and end-to-end tests under a display),
# the unit tests again with AddressSanitizer and UndefinedBehaviorSanitizer together with one
# short end-to-end run of each program built that way, and a short run of each fuzzer (built
# with clang's libFuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc)

echo "== tests (build/)"
bash scripts/with-display.sh ctest --test-dir build --output-on-failure -j"$JOBS"

echo "== unit tests and end-to-end runs with sanitizers (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON >/dev/null
# Everything: the tests, Velmora with its data, texmix.
cmake --build build-asan -j"$JOBS"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$JOBS" -L unit
# The end-to-end runs set their own sanitizer options and scan the reports.
ctest --test-dir build-asan --output-on-failure -L sanitized_e2e

echo "== fuzzers (build-fuzz/)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$JOBS" --target fuzzers
bash scripts/run-fuzzers.sh build-fuzz
echo "== all tests passed"
