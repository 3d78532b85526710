#!/bin/sh
# converge.sh TAVRO1D EXAMPLES UNSETTLED.in WORKDIR: `converge` prints a row per level and a
# verdict; it exits 0 on a case that settles and 1 on one that does not, and writes nothing
# beside the case (an older History/ record of the case stays as it was).
set -u
tool=$1; examples=$2; unsettled=$3; work=$4
fail() { echo "FAILED: $1"; exit 1; }
rm -rf "$work"; mkdir -p "$work/History"
cp "$examples"/Infiltration.in "$unsettled" "$work/"
echo "an older record" > "$work/History/Infiltration_001.csv"
listing() { (cd "$work" && find . -exec ls -ld --time-style=full-iso {} + | sort); }
before=$(listing)

out=$("$tool" converge "$work/Infiltration.in" --levels 1,5,25 --jobs 2 2>&1); rc=$?
printf '%s\n' "$out"
[ "$rc" -eq 0 ] || fail "exit $rc on a case that settles"
rows=$(printf '%s\n' "$out" | grep -cE '^ *(1|5|25) +[0-9]+ +[0-9]+ ')
[ "$rows" -eq 3 ] || fail "expected a row for each of 3 levels, found $rows"
case $out in *"level"*"steps"*"drain_cm"*"d_storage_cm"*) ;; *) fail "no table heading" ;; esac
case $out in *"Settled: "*) ;; *) fail "no verdict" ;; esac

out=$("$tool" converge "$work/$(basename "$unsettled")" --levels 1,2 --grid 2>&1); rc=$?
printf '%s\n' "$out"
[ "$rc" -eq 1 ] || fail "exit $rc on a case that does not settle"
case $out in *"Not settled:"*"from level 1 to level 2"*) ;; *) fail "no reason given" ;; esac

after=$(listing)
[ "$before" = "$after" ] || fail "files beside the case changed:
$(printf '%s\n' "$before" > "$work.before"; printf '%s\n' "$after" | diff "$work.before" -)"
rm -rf "$work" "$work.before"
echo ok
