#!/bin/sh
# history_keep_restore.sh TAVRO1D EXAMPLES WORKDIR: a run's records are packed by
# `history keep` and come back, byte for byte, into a History folder that was removed.
set -u
tool=$1; examples=$2; work=$3
rm -rf "$work"; mkdir -p "$work"
cp -r "$examples/." "$work/"
fail() { echo "FAILED: $1"; exit 1; }
"$tool" run "$work/Infiltration.in" > /dev/null 2>&1 || fail "the run failed"
mkdir -p "$work/saved"
cp "$work"/History/Infiltration_*.csv "$work/saved/" || fail "no records written"
echo other > "$work/History/Other_001.csv"
out=$("$tool" history keep "$work/Infiltration.in" 2>&1) || fail "keep: $out"
printf '%s\n' "$out"
[ -f "$work/Infiltration_history.zip" ] || fail "no archive"
ls "$work"/History/Infiltration_*.csv > /dev/null 2>&1 && fail "loose records left"
[ -f "$work/History/Other_001.csv" ] || fail "another case's record was removed"
rm -rf "$work/History"
out=$("$tool" history restore "$work/Infiltration.in" 2>&1) || fail "restore: $out"
printf '%s\n' "$out"
for f in "$work"/saved/*.csv; do
  cmp -s "$f" "$work/History/$(basename "$f")" || fail "$(basename "$f") differs"
done
[ -f "$work/Infiltration_history.zip" ] && fail "archive left after a full extraction"
# Nothing to keep is a problem, not a success.
"$tool" history keep "$work/Nothing.in" > /dev/null 2>&1 && fail "keep without records succeeded"
rm -rf "$work"
echo ok
