#!/bin/sh
# expect.sh CODE TEXT COMMAND...: runs COMMAND; passes when it exits with CODE and its
# output (stdout and stderr) contains TEXT.
code=$1; text=$2; shift 2
out=$("$@" 2>&1); rc=$?
printf '%s\n' "$out"
if [ "$rc" -ne "$code" ]; then echo "expected exit code $code, got $rc"; exit 1; fi
case $out in *"$text"*) exit 0 ;; esac
echo "expected the output to contain: $text"; exit 1
