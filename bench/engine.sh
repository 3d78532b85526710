#!/usr/bin/env bash
# Times the water-flow engine on the benchmark cases and reports ns per node-iteration
# (one node in one pass of the liquid loop), and the share of each process in the coupled
# case (heat, vapour and solute under 30 days of weather). Usage: bench/engine.sh [BUILD_DIR]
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
shares=""
for c in Bench100 Bench500 BenchHysteresis BenchCoupled; do
  best=""
  for rep in 1 2 3; do
    out=$("$TOOL" run "$WORK/$c.in")
    s=$(echo "$out" | grep '^Cells:' | sed -E 's/.*time loop: ([0-9.]+) s.*/\1/')
    if [ -z "$best" ] || awk -v s="$s" -v b="$best" 'BEGIN { exit !(s < b) }'; then best=$s; fi
  done
  line=$(echo "$out" | grep '^Cells:')
  cells=$(echo "$line" | sed -E 's/Cells: ([0-9]+).*/\1/')
  steps=$(echo "$line" | sed -E 's/.*steps: ([0-9]+).*/\1/')
  sols=$(echo "$line" | sed -E 's/.*linear solutions: ([0-9]+).*/\1/')
  iters=$(echo "$line" | sed -E 's/.*node-iterations: ([0-9]+).*/\1/')
  ns=$(awk -v s="$best" -v n="$iters" 'BEGIN { print s * 1e9 / n }')
  printf '%-20s %8s %8s %10s %14s %10.3f %14.1f\n' "$c" "$cells" "$steps" "$sols" "$iters" "$best" "$ns"
  shares="$shares$c: $(echo "$out" | grep '^Share' | sed 's/Share of the time steps: //')"$'\n'
done
echo
echo "Share of the time steps per process:"
printf "%s" "$shares"
echo "(time loop only, best of 3 runs; ns/node-iter divides it by the node-iterations of the liquid loop)"
