#!/bin/bash
# One tavro1d case per Slurm array task; results are written beside each case.
#
#   sbatch --array=1-$(wc -l < cases.txt) scripts/slurm-array.sh cases.txt
#   scripts/slurm-array.sh --dry-run 2 cases.txt    # print the command of task 2, run nothing
#
# cases.txt lists case files, one per line; relative names are taken from the folder the
# job is submitted from. The program is $TAVRO1D, or tavro1d on the PATH.
#
# Change these defaults here or on the sbatch command line (which wins):
#SBATCH --job-name=tavro1d
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --mem-per-cpu=1G
#SBATCH --time=02:00:00
#SBATCH --output=tavro1d-%A_%a.out
set -euo pipefail

me=slurm-array.sh
usage() {
  echo "usage: sbatch --array=1-N $me LIST" >&2
  echo "       $me --dry-run INDEX LIST" >&2
  exit 2
}

dry=""
if [ "${1-}" = "--dry-run" ]; then
  [ $# -ge 2 ] || usage
  dry=$2
  shift 2
fi
[ $# -eq 1 ] || usage
list=$1

index=${dry:-${SLURM_ARRAY_TASK_ID-}}
if [ -z "$index" ]; then
  echo "$me: not an array task (SLURM_ARRAY_TASK_ID is not set); submit with sbatch --array, or use --dry-run INDEX" >&2
  exit 2
fi
# The index picks a line: anything but a positive whole number is a mistake.
if ! [[ $index =~ ^[1-9][0-9]*$ ]]; then
  echo "$me: index \"$index\" is not a positive whole number" >&2
  exit 2
fi
if [ ! -f "$list" ] || [ ! -r "$list" ]; then
  echo "$me: $list: cannot read the list of cases" >&2
  exit 1
fi

# Line INDEX, without a carriage return left by an editor on another system.
case_file=$(awk -v n="$index" 'NR == n { sub(/\r$/, ""); print; found = 1; exit } END { exit !found }' "$list") || {
  echo "$me: $list has no line $index (it has $(awk 'END { print NR }' "$list") lines)" >&2
  exit 1
}
if [ -z "$case_file" ]; then
  echo "$me: $list: line $index is empty" >&2
  exit 1
fi

tool=${TAVRO1D:-$(command -v tavro1d || true)}
if [ -z "$tool" ]; then
  echo "$me: tavro1d not found: put it on the PATH or set TAVRO1D" >&2
  exit 1
fi

# "--" keeps a case named like an option from being read as one.
command=("$tool" run -- "$case_file")
shown=$(printf '%q ' "${command[@]}")
if [ -n "$dry" ]; then
  echo "${shown% }"
  exit 0
fi
echo "task $index: ${shown% }"
exec "${command[@]}"
