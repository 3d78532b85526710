#!/usr/bin/env bash
# term_stops.sh TAVRO1D EXAMPLES WORK
# A run sent SIGTERM (as GNU parallel, scancel and time limits do) stops like Ctrl-C: exit 1,
# "stopped", no result files, and none of the history it wrote.
set -euo pipefail
tool=$1 examples=$2 work=$3
rm -rf "$work"
cp -r "$examples" "$work"
"$tool" run "$work/CropIrrigation.in" > "$work/out.txt" 2>&1 &
pid=$!
# Wait until the run has written history, so that it is surely inside the time loop.
for _ in $(seq 100); do
  [ -e "$work/History/CropIrrigation_002.csv" ] && break
  sleep 0.05
done
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
cat "$work/out.txt"
[ "$rc" -eq 1 ] || { echo "expected exit 1, got $rc" >&2; exit 1; }
grep -q 'stopped at time' "$work/out.txt" || { echo "no stop message" >&2; exit 1; }
[ ! -e "$work/CropIrrigation_profile.csv" ] || { echo "result files written" >&2; exit 1; }
if compgen -G "$work/History/CropIrrigation_*.csv" > /dev/null; then
  echo "history left behind" >&2
  exit 1
fi
