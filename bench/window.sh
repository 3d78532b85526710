#!/usr/bin/env bash
# bench/window.sh BUILD [CASE] [RUNS]: run time of a case in the window without graphs
# (offscreen), with graphs, and in tavro1d; the median of RUNS runs each, in seconds as
# the programs report it ("Run time = ..." and "time loop: ...").
set -euo pipefail
build=$1; case_name=${2:-BareSoilEvaporation}; runs=${3:-5}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cp "$top"/data/Examples/* "$work/"
mkdir -p "$work/home"
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
window() {
  for _ in $(seq "$runs"); do
    QT_QPA_PLATFORM=offscreen HOME="$work/home" "$build/bin/TAVRO_1D" --screenshot "$work/x.png" \
      --case "$work/$case_name.in" --run end "$@" 2>&1 | sed -n 's/.*Run time = \([0-9.]*\) sec.*/\1/p'
  done | median
}
cli() {
  for _ in $(seq "$runs"); do
    "$build/bin/tavro1d" run "$work/$case_name.in" | sed -n 's/.*time loop: \([0-9.]*\) s.*/\1/p'
  done | median
}
echo "$case_name, median of $runs runs (s)"
echo "window, no graphs: $(window --no-graphs)"
echo "window, graphs:    $(window)"
echo "tavro1d:           $(cli)"
