#!/usr/bin/env bash
# Compares the simulator of two builds on the benchmark cases, in one sitting so that both
# meet the same machine load: runs alternate OLD, NEW, OLD, NEW ... and the median time
# loop of each is reported with the speed-up OLD/NEW, and beside it the fastest run of each
# (on a shared or virtual machine the fastest runs are the least disturbed ones). Cases
# that run under a second get three times the rounds. It also
# checks that both builds take the same steps and write the same result files, digit for digit.
# Usage: bench/compare.sh OLD_BUILD NEW_BUILD [ROUNDS]   (default 9 rounds)
# Build each in release mode, for example:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRO_BUILD_GUI=OFF
#   cmake --build build-release
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 OLD_BUILD NEW_BUILD [ROUNDS]" >&2
  exit 2
fi
TOP=$(cd "$(dirname "$0")/.." && pwd)
OLD="$1/bin/tavro1d"
NEW="$2/bin/tavro1d"
ROUNDS=${3:-9}
for tool in "$OLD" "$NEW"; do
  [ -x "$tool" ] || { echo "$0: no tavro1d at $tool" >&2; exit 2; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for side in old new; do
  mkdir -p "$WORK/$side"
  cp "$TOP"/bench/cases/* "$WORK/$side"/
done

# Seconds of the time loop of one run; its result files stay in the side's folder.
loop_seconds() {
  "$1" run "$2" | grep '^Cells:' | sed -E 's/.*time loop: ([0-9.]+) s.*/\1/'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-14s %10s %10s %9s %10s %10s %9s  %s\n' case old_s new_s speed-up best_old best_new speed-up \
  "same steps and files"
status=0
for c in Bench100 Bench500 BenchCoupled; do
  old_times=() new_times=()
  # A case whose loop takes under a second gets three times the rounds: a single disturbed
  # run of a few milliseconds weighs less in its median.
  rounds=$ROUNDS
  first=$(loop_seconds "$OLD" "$WORK/old/$c.in")
  awk -v s="$first" 'BEGIN { exit !(s < 1) }' && rounds=$((ROUNDS * 3))
  for ((r = 0; r < rounds; r++)); do
    old_times+=("$(loop_seconds "$OLD" "$WORK/old/$c.in")")
    new_times+=("$(loop_seconds "$NEW" "$WORK/new/$c.in")")
  done
  o=$(printf '%s\n' "${old_times[@]}" | median)
  n=$(printf '%s\n' "${new_times[@]}" | median)
  bo=$(printf '%s\n' "${old_times[@]}" | sort -g | head -1)
  bn=$(printf '%s\n' "${new_times[@]}" | sort -g | head -1)
  steps_old=$("$OLD" run "$WORK/old/$c.in" | grep '^Cells:' | sed -E 's/, time loop.*//')
  steps_new=$("$NEW" run "$WORK/new/$c.in" | grep '^Cells:' | sed -E 's/, time loop.*//')
  same=yes
  [ "$steps_old" = "$steps_new" ] || same="no: $steps_old / $steps_new"
  for f in "$WORK/old/${c}"_*; do
    cmp -s "$f" "$WORK/new/$(basename "$f")" || same="no: $(basename "$f") differs"
  done
  [ "$same" = yes ] || status=1
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
  printf '%-14s %10.4f %10.4f %8.2fx %10.4f %10.4f %8.2fx  %s\n' "$c" "$o" "$n" "$(ratio "$o" "$n")" \
    "$bo" "$bn" "$(ratio "$bo" "$bn")" "$same"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(median and fastest of $ROUNDS alternating runs, $((ROUNDS * 3)) for cases under a second; time loop only)"
exit $status
