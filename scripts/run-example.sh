#!/usr/bin/env bash
# Installs what is missing, builds, and runs tavro1d on a bundled example case.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build
CASE="$BUILD/bin/Examples/Infiltration.in"
echo "== tavro1d check $CASE"
"$BUILD/bin/tavro1d" check "$CASE"
echo "== Done. The desktop program is $BUILD/bin/TAVRO_1D; the command line is $BUILD/bin/tavro1d."
