#!/usr/bin/env bash
# Robustness checks, as CI runs them:
#   1. every test again with AddressSanitizer and UndefinedBehaviorSanitizer,
#   2. both fuzzers for a while each,
#   3. a soak of every command against the virtual reader with random faults.
# Usage: scripts/ci-robustness.sh [seconds per fuzzer, default 60] [soak seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${1:-60}
soak_seconds=${2:-60}

scripts/install-deps.sh clang libclang-rt-14-dev

# Leaks are reported, except for the named system libraries' own caches
# (fontconfig, Qt's plugin loader); a finding stops the test at once.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_SANITIZE=ON -DTAVIK_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j2

echo "== fuzzers, ${fuzz_seconds} s each"
fuzz/run-fuzzers.sh "$fuzz_seconds"

echo "== soak, ${soak_seconds} s"
cmake -S . -B build-rob -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-rob --target tavik-soak
build-rob/soak/tavik-soak --seconds "$soak_seconds" --fault-rate 0.05
