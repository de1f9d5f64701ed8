#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# With --windows (or TAVIK_WINDOWS=1) it also builds and tests the Windows
# DLLs (scripts/windows-test.sh); other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"

windows=${TAVIK_WINDOWS:-0}
ctest_args=()
for arg in "$@"; do
  if [ "$arg" = "--windows" ]; then windows=1; else ctest_args+=("$arg"); fi
done

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j2 "${ctest_args[@]}"

if [ "$windows" = 1 ]; then
  TAVIK_SIM="$PWD/build/simulator/mifare-sim" scripts/windows-test.sh
fi
