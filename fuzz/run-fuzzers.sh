#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer, ASan + UBSan) and runs each for the
# given number of seconds, starting from the seed corpora in fuzz/corpus.
# Prints executions and findings per fuzzer; exits non-zero on any finding.
#   fuzz/run-fuzzers.sh [seconds per fuzzer, default 60] [fuzzer ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
fuzzers=("$@")
[ ${#fuzzers[@]} -eq 0 ] && fuzzers=(exchange_fuzzer text_fuzzer)

scripts/install-deps.sh clang libclang-rt-14-dev
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --target "${fuzzers[@]}" >/dev/null

# Longest input worth trying: a reply frame is at most 32 bytes; texts may be long.
declare -A max_len=([exchange_fuzzer]=64 [text_fuzzer]=4096)
findings_total=0
for fuzzer in "${fuzzers[@]}"; do
  name=${fuzzer%_fuzzer}
  work=build-fuzz/corpus-$name      # grows run after run; the seeds stay as they are
  findings=build-fuzz/findings-$name
  rm -rf "$findings"
  mkdir -p "$work" "$findings"
  log=build-fuzz/$fuzzer.log
  status=0
  "build-fuzz/$fuzzer" "$work" "fuzz/corpus/$name" -max_total_time="$seconds" -max_len="${max_len[$fuzzer]}" \
    -use_value_profile=1 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ] && [ "$found" -eq 0 ]; then found=1; fi  # a finding libFuzzer could not save
  echo "$fuzzer: ${runs:-0} executions in ${seconds} s, corpus $(find "$work" -type f | wc -l) inputs, findings $found"
  if [ "$found" -ne 0 ]; then
    tail -40 "$log"
    echo "findings in $findings (replay: build-fuzz/$fuzzer <file>)"
  fi
  findings_total=$((findings_total + found))
done
[ "$findings_total" -eq 0 ]
