#!/usr/bin/env bash
# estimation_stops.sh TAVRO1D EXAMPLES WORK
# An estimation sent SIGTERM (or Ctrl-C) stops after the model runs under way and keeps the
# report up to that point; then the same case with a second one in a batch.
set -euo pipefail
tool=$1 examples=$2 work=$3
rm -rf "$work"
cp -r "$examples" "$work"
# A finer grid makes each model run long enough to be stopped in the middle.
sed -i -e 's/^space increment at the top = .*/space increment at the top = 0.01/' \
       -e 's/^space increment at the bottom = .*/space increment at the bottom = 0.01/' \
       "$work/MultistepOutflow.in"
"$tool" run --threads 2 "$work/MultistepOutflow.in" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
for _ in $(seq 200); do  # until the first evaluation is reported
  grep -q '^stage 2, run 5:' "$work/err.txt" && break
  sleep 0.05
done
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
cat "$work/out.txt" "$work/err.txt"
[ "$rc" -eq 1 ] || { echo "expected exit 1, got $rc" >&2; exit 1; }
grep -q 'stopped; the report up to this point is in' "$work/err.txt" || { echo "no stop message" >&2; exit 1; }
head -1 "$work/MultistepOutflow_IPE.csv" | grep -q 'Trajectory and Results' || { echo "no report" >&2; exit 1; }

# In a batch an estimation gets one line like any other case.
"$tool" run --jobs 2 "$work/MultistepOutflow.in" "$work/SandDrainage.in" > "$work/batch.txt" 2>&1
cat "$work/batch.txt"
grep -q 'MultistepOutflow.in: estimated, 30 model runs' "$work/batch.txt"
grep -q '2 cases: 2 ok, 0 with problems' "$work/batch.txt"
