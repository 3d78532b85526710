#!/bin/sh
# update.sh BUILD_DIR [EXAMPLE...]
# Runs the bundled examples (all, or those named) with the program built in BUILD_DIR and
# stores their result files under tests/regression/expected/, replacing the stored ones.
# Review the difference (git diff --stat, git diff) before committing it.
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [EXAMPLE...]" >&2
  exit 2
fi
build=$1
shift
pattern='^regression\.'
if [ $# -gt 0 ]; then
  pattern="^regression\\.($(printf '%s|' "$@" | sed 's/|$//'))\$"
fi
cmake --build "$build" --target tavro1d tavro_regression_compare tavro_data
TAVRO_REGRESSION_UPDATE=1 ctest --test-dir "$build" -R "$pattern" --output-on-failure
git -C "$(dirname "$0")" status --short -- expected
