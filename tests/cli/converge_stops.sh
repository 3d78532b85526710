#!/usr/bin/env bash
# converge_stops.sh TAVRO1D EXAMPLES WORK: `converge` sent SIGTERM (or Ctrl-C) while its levels
# run stops them all: exit 1, "stopped", and nothing written beside the case.
set -euo pipefail
tool=$1 examples=$2 work=$3
rm -rf "$work"
cp -r "$examples" "$work"
before=$(ls -R "$work")
"$tool" converge "$work/CropIrrigation.in" > "$work.out" 2>&1 &
pid=$!
# The heading comes once the levels are about to start; they take minutes.
for _ in $(seq 100); do
  grep -q '^Convergence of' "$work.out" && break
  sleep 0.05
done
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
cat "$work.out"
[ "$rc" -eq 1 ] || { echo "expected exit 1, got $rc" >&2; exit 1; }
grep -q 'stopped; nothing was written' "$work.out" || { echo "no stop message" >&2; exit 1; }
[ "$before" = "$(ls -R "$work")" ] || { echo "files written beside the case" >&2; exit 1; }
rm -rf "$work" "$work.out"
