#!/usr/bin/env bash
# Fuzzing: builds the two libFuzzer targets with clang into build-fuzz/ and runs both at once for
# SECONDS (default 60) on the seed corpus in fuzz/corpus/<target>/.
#   scripts/fuzz.sh [SECONDS]
# Exits non-zero when a target crashes or breaks one of its properties. The input that did it is
# kept as build-fuzz/crashes/<target>/crash-<sha1> (replay: build-fuzz/fuzz/<target> FILE); make
# it a table row in the ordinary tests. Inputs found along the way go to build-fuzz/corpus/, not
# to the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]* | 0) echo "usage: scripts/fuzz.sh [SECONDS]  (a whole number above 0)" >&2; exit 2 ;;
esac

scripts/install-deps.sh
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKT540_FUZZ=ON -DKT540_BUILD_TESTS=OFF -DKT540_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2 --target fuzz_step_file fuzz_reply_scanner

declare -A dictionary=([fuzz_step_file]=step_file [fuzz_reply_scanner]=reply_scanner)
targets=(fuzz_step_file fuzz_reply_scanner)
# The targets share nothing: they run side by side, one a processor, and report in turn.
declare -A pid
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  crashes=build-fuzz/crashes/$target
  mkdir -p "$corpus" "$crashes"
  echo "== $target: ${seconds} s"
  # The first folder receives new inputs; the committed seeds are only read.
  build-fuzz/fuzz/$target -max_total_time="$seconds" -print_final_stats=1 \
    -dict="fuzz/dict/${dictionary[$target]}.dict" -artifact_prefix="$crashes/" \
    "$corpus" "fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1 &
  pid[$target]=$!
done
status=0
for target in "${targets[@]}"; do
  log=build-fuzz/$target.log
  if wait "${pid[$target]}"; then
    echo "== $target"
    grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$log" || true
    grep -E '^#[0-9]+.*(DONE|pulse)' "$log" | tail -n 1 || true
  else
    status=1
    echo "fuzz.sh: $target failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    ls "build-fuzz/crashes/$target" >&2
  fi
done
exit $status
