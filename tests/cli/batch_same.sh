#!/usr/bin/env bash
# batch_same.sh TAVRO1D EXAMPLES WORK NAME...
# Runs the named examples one by one in WORK/single and together (--jobs 2) in WORK/batch,
# each from a fresh copy of EXAMPLES, and fails unless both leave the same files.
set -euo pipefail
tool=$1 examples=$2 work=$3
shift 3
names=("$@")
rm -rf "$work"
mkdir -p "$work"
cp -r "$examples" "$work/single"
cp -r "$examples" "$work/batch"
start=$(date +%s.%N)
for name in "${names[@]}"; do
  "$tool" run "$work/single/$name.in" > /dev/null
done
middle=$(date +%s.%N)
cases=()
for name in "${names[@]}"; do cases+=("$work/batch/$name.in"); done
out=$("$tool" run "${cases[@]}" --jobs 2)
end=$(date +%s.%N)
echo "$out"
[ "$(echo "$out" | grep -c ': ok, ')" -eq "${#names[@]}" ] || { echo "not every case ran" >&2; exit 1; }
diff -r "$work/single" "$work/batch"
awk -v a="$start" -v b="$middle" -v c="$end" -v n="${#names[@]}" \
  'BEGIN { printf "%d cases: one by one %.2f s, --jobs 2 %.2f s (wall)\n", n, b - a, c - b }'
