#!/usr/bin/env bash
# Times the water-flow engine on the benchmark cases and reports ns per node-iteration
# (one node in one pass of the liquid loop). Usage: bench/engine.sh [BUILD_DIR]
# Build first in release mode, for example:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_BUILD_GUI=OFF
#   cmake --build build-release && bench/engine.sh build-release
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$TOP/build}
TOOL="$BUILD/bin/tavro1d"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$TOP"/bench/cases/* "$WORK"/
printf '%-20s %8s %8s %10s %14s %10s %14s\n' case cells steps solutions node-iters seconds ns/node-iter
for c in Bench100 Bench500 BenchHysteresis; do
  best=""
  for rep in 1 2 3; do
    t0=$(date +%s.%N)
    out=$("$TOOL" run "$WORK/$c.in")
    t1=$(date +%s.%N)
    s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    if [ -z "$best" ] || awk -v s="$s" -v b="$best" 'BEGIN { exit !(s < b) }'; then best=$s; fi
  done
  line=$(echo "$out" | grep '^Cells:')
  cells=$(echo "$line" | sed -E 's/Cells: ([0-9]+).*/\1/')
  steps=$(echo "$line" | sed -E 's/.*steps: ([0-9]+).*/\1/')
  sols=$(echo "$line" | sed -E 's/.*linear solutions: ([0-9]+).*/\1/')
  iters=$(echo "$line" | sed -E 's/.*node-iterations: ([0-9]+).*/\1/')
  ns=$(awk -v s="$best" -v n="$iters" 'BEGIN { print s * 1e9 / n }')
  printf '%-20s %8s %8s %10s %14s %10.3f %14.1f\n' "$c" "$cells" "$steps" "$sols" "$iters" "$best" "$ns"
done
echo "(whole-process wall time, best of 3: reading the case and writing the result files included)"
