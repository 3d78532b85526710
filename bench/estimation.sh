#!/usr/bin/env bash
# Wall time of a 4-parameter fit (the multistep-outflow example: ak, alpha, n and Wr) with
# its model runs on 1 and on 2 threads, and the speed-up. The example's grid is refined to
# 0.01 cm (500 cells) so that a model run, not the set-up, dominates.
# Usage: bench/estimation.sh [BUILD_DIR] [REPEATS]   (a release build is best, see engine.sh)
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$TOP/build}
REPEATS=${2:-3}
TOOL="$BUILD/bin/tavro1d"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$TOP"/data/Examples/* "$WORK"/
sed -i -e 's/^space increment at the top = .*/space increment at the top = 0.01/' \
       -e 's/^space increment at the bottom = .*/space increment at the bottom = 0.01/' \
       "$WORK/MultistepOutflow.in"
seconds() {  # wall time of one fit on $1 threads
  local start end
  start=$(date +%s.%N)
  "$TOOL" run --threads "$1" "$WORK/MultistepOutflow.in" > "$WORK/out$1.txt" 2> "$WORK/err$1.txt"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
median() { tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
one="" two=""
for rep in $(seq "$REPEATS"); do  # interleaved, so that a busy moment hits both
  one="$one $(seconds 1)"
  two="$two $(seconds 2)"
done
diff <(tail -n +2 "$WORK/out1.txt") <(tail -n +2 "$WORK/out2.txt") > /dev/null ||
  { echo "the fits on 1 and 2 threads differ" >&2; exit 1; }
m1=$(echo $one | median)
m2=$(echo $two | median)
runs=$(grep -c '^stage' "$WORK/err1.txt" || true)
echo "4-parameter fit, $(grep -o '[0-9]* model runs' "$WORK/out1.txt" | head -1), $runs objective evaluations"
echo "1 thread:  $m1 s   (runs: $one)"
echo "2 threads: $m2 s   (runs: $two)"
awk -v a="$m1" -v b="$m2" 'BEGIN { printf "speed-up: %.2f x (median of %d)\n", a / b, '"$REPEATS"' }'
