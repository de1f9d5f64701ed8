#!/usr/bin/env bash
# Runs the benchmarks and prints one table of figures against the serial
# line's own limit and the goals. Builds what is missing first.
# Usage: scripts/bench.sh [build-dir]   (default: build, as ./test.sh makes it)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=(line_bench)
# The start-up figures need the window program (Qt); without it they are left out.
if grep -q '^TAVIK_BUILD_PROGRAM:BOOL=ON' "$build/CMakeCache.txt"; then targets+=(startup_bench); fi
cmake --build "$build" --target "${targets[@]}" >/dev/null

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
results=()
for t in "${targets[@]}"; do
  echo "Running $t ..." >&2
  if ! "$build/bench/$t" --benchmark_out="$out/$t.json" --benchmark_out_format=json >/dev/null 2>"$out/$t.log"; then
    cat "$out/$t.log" >&2
    exit 1
  fi
  results+=("$out/$t.json")
done
python3 "$root/bench/format_table.py" "${results[@]}"
