#!/bin/bash
# The Slurm array script without a cluster: its syntax, and the command each task would run.
# slurm_array.sh SCRIPT WORK
set -euo pipefail
script=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

bash -n "$script" || fail "$script does not parse"

rm -rf "$work"
mkdir -p "$work"
cd "$work"
# The third line ends as an editor on another system would write it.
printf '%s\n%s\n%s\r\n' cases/a.in 'my cases/b c.in' -c.in > list.txt
# A stand-in for tavro1d that shows the arguments it was given.
printf '#!/bin/sh\nprintf "[%%s]" "$@"; echo\n' > show-args
chmod +x show-args
shown=$(printf '%q' "$work/show-args")

# task id | arguments | expected exit | expected last line of stdout, or a text of stderr
while IFS='|' read -r task args rc expected; do
  read -ra argv <<< "$args"
  got=0
  env -u SLURM_ARRAY_TASK_ID ${task:+SLURM_ARRAY_TASK_ID=$task} TAVRO1D="$work/show-args" \
    bash "$script" "${argv[@]}" > out.txt 2> err.txt || got=$?
  [ "$got" -eq "$rc" ] || fail "task '$task', $args: exit $got, expected $rc; $(cat err.txt)"
  if [ "$rc" -eq 0 ]; then
    [ "$(tail -n 1 out.txt)" = "$expected" ] || fail "task '$task', $args: printed '$(cat out.txt)', expected '$expected'"
  else
    grep -qF -- "$expected" err.txt || fail "task '$task', $args: message '$(cat err.txt)' lacks '$expected'"
  fi
done << EOF
|--dry-run 2 list.txt|0|$shown run -- my\\ cases/b\\ c.in
|--dry-run 4 list.txt|1|list.txt has no line 4
|--dry-run 0 list.txt|2|index "0"
|list.txt|2|SLURM_ARRAY_TASK_ID is not set
|--dry-run 1 nothing.txt|1|nothing.txt: cannot read
3|list.txt|0|[run][--][-c.in]
EOF
echo "slurm array script: ok"
