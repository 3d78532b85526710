#!/bin/bash
# Runs the GNU parallel recipes of the batch guide exactly as written there, on copies of
# quick bundled examples, and checks what they leave behind.
# parallel_recipe.sh TAVRO1D GUIDE WORK
# shellcheck disable=SC2154  # key and values come from the guide's recipe
set -euo pipefail
tool=$1 guide=$2 work=$3
skip=77

if ! parallel --version 2> /dev/null | grep -q 'GNU parallel'; then
  echo "SKIP: GNU parallel is not installed (Debian package parallel)"
  exit "$skip"
fi
fail() { echo "FAIL: $*" >&2; exit 1; }

bin=$(cd "$(dirname "$tool")" && pwd)
examples=$bin/Examples
cases=(Infiltration SandDrainage FilterDrainage)

rm -rf "$work"
mkdir -p "$work/cases"
for c in "${cases[@]}"; do cp -- "$examples/$c.in" "$work/cases/"; done
cp -- "$examples/Infiltration.in" "$work/"

# The shell blocks that follow a "<!-- tested -->" line, in order.
awk '/^<!-- tested -->$/ { want = 1; next }
     want && /^```sh$/ { inside = 1; want = 0; next }
     inside && /^```$/ { inside = 0; next }
     inside { print }
     { want = 0 }' "$guide" > "$work/recipe.sh"
[ "$(grep -c . "$work/recipe.sh")" -gt 10 ] || fail "no tested blocks found in $guide"

cd "$work"
PATH=$bin:$PATH
on_error() { for f in cases/*.log sweep/*/run.log; do [ -f "$f" ] && { echo "== $f"; cat -- "$f"; }; done; }
trap on_error ERR
# The recipe defines set_key, key and values, used below.
# shellcheck source=/dev/null
. ./recipe.sh
trap - ERR

# Every run of a joblog ended with exit 0 and no signal, one line per expected run.
joblog_ok() {
  local log=$1 runs=$2 lines
  [ -f "$log" ] || fail "$log was not written"
  lines=$(awk -F'\t' 'NR > 1' "$log" | wc -l)
  [ "$lines" -eq "$runs" ] || fail "$log has $lines runs, expected $runs"
  awk -F'\t' 'NR > 1 && ($7 != 0 || $8 != 0) { bad = 1; print "FAIL: " $0 > "/dev/stderr" }
              END { exit bad }' "$log" || fail "$log records a failed run"
}

joblog_ok cases.joblog "${#cases[@]}"
for c in "${cases[@]}"; do
  obs=$(awk -F'=' '$1 ~ /^number of observation point *$/ { print $2 + 0 }' "cases/$c.in")
  [ "$obs" -gt 0 ] || fail "cases/$c.in: no observation points read"
  files=("cases/${c}_profile.csv" "cases/${c}_flux.csv" "cases/$c.log")
  for ((i = 1; i <= obs; i++)); do files+=("cases/${c}_observation$i.csv"); done
  for f in "${files[@]}"; do [ -s "$f" ] || fail "$f is missing or empty"; done
done

joblog_ok sweep.joblog "${#values[@]}"
# Each copy has the value, and differs from its case on the swept line alone.
for v in "${values[@]}"; do
  cmp -s <(grep -vF -- "$key =" Infiltration.in) <(grep -vF -- "$key =" "sweep/$v/Infiltration.in") \
    || fail "sweep/$v/Infiltration.in differs from Infiltration.in beyond the swept line"
  grep -qxF -- "$key = $v" "sweep/$v/Infiltration.in" || fail "sweep/$v/Infiltration.in lacks \"$key = $v\""
done
[ "$(wc -l < sweep.csv)" -eq $((${#values[@]} + 1)) ] || fail "sweep.csv: expected a header and ${#values[@]} lines"
awk -F, -v n="${#values[@]}" 'NR > 1 && $2 !~ /^[0-9]+\.[0-9]+$/ { print "FAIL: sweep.csv: " $0 > "/dev/stderr"; bad = 1 }
     NR > 1 { seen[$2] = 1; count++ }
     END { if (bad) exit 1; if (length(seen) != n) { print "FAIL: sweep.csv: runs gave the same drainage" > "/dev/stderr"; exit 1 } }' sweep.csv \
  || fail "sweep.csv does not hold one drainage per value"
i=0
for v in "${values[@]}"; do
  i=$((i + 1))
  [ "$(sed -n "$((i + 1))p" sweep.csv | cut -d, -f1)" = "$v" ] || fail "sweep.csv: line $((i + 1)) is not the value $v"
done

# set_key: key | value | case line ends | expected exit | the copy's line
while IFS='|' read -r key value ends rc line; do
  src=Infiltration.in
  if [ "$ends" = crlf ]; then sed 's/$/\r/' Infiltration.in > crlf.in; src=crlf.in; fi
  rm -f copy.in
  got=0
  set_key "$key" "$value" "$src" copy.in 2> /dev/null || got=$?
  [ "$got" -eq "$rc" ] || fail "set_key \"$key\": exit $got, expected $rc"
  if [ "$rc" -ne 0 ]; then
    if [ -e copy.in ] || [ -e copy.in.tmp ]; then fail "set_key \"$key\" failed but left a copy"; fi
    continue
  fi
  [ "$ends" = crlf ] && line="$line"$'\r'
  grep -qxF -- "$line" copy.in || fail "set_key \"$key\": no line \"$line\""
  [ "$(wc -l < copy.in)" -eq "$(wc -l < "$src")" ] || fail "set_key \"$key\": line count changed"
done << 'EOF'
final time|24|lf|0|final time = 24
final time|24|crlf|0|final time = 24
depth of 1st observation point|15|lf|0| depth of 1st observation point = 15
time|24|lf|1|
EOF
echo "parallel recipes: ok"
