#!/bin/sh
# same_refusal.sh TEXT TOOL CASE: `check`, `run` and `converge` of CASE all exit 1 with the
# same error lines, which contain TEXT.
text=$1; tool=$2; case=$3
check=$("$tool" check "$case" 2>&1 >/dev/null); checkrc=$?
run=$("$tool" run "$case" 2>&1 >/dev/null); runrc=$?
converge=$("$tool" converge "$case" 2>&1 >/dev/null); convergerc=$?
printf 'check (exit %s):\n%s\nrun (exit %s):\n%s\nconverge (exit %s):\n%s\n' "$checkrc" "$check" \
  "$runrc" "$run" "$convergerc" "$converge"
if [ "$checkrc" -ne 1 ] || [ "$runrc" -ne 1 ] || [ "$convergerc" -ne 1 ]; then
  echo "expected all three to exit 1"; exit 1
fi
if [ "$check" != "$run" ]; then echo "expected the same errors from check and run"; exit 1; fi
if [ "$converge" != "$run" ]; then echo "expected the same errors from converge and run"; exit 1; fi
case $check in *"$text"*) exit 0 ;; esac
echo "expected the errors to contain: $text"; exit 1
