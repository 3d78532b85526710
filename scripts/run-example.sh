#!/usr/bin/env bash
# Installs what is missing, builds, and runs tavro1d on a bundled example case.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build
RUN="$BUILD/example-run"
mkdir -p "$RUN"
cp "$BUILD"/bin/Examples/* "$RUN"/
echo "== tavro1d check $RUN/Infiltration.in"
"$BUILD/bin/tavro1d" check "$RUN/Infiltration.in"
echo "== tavro1d run $RUN/Infiltration.in"
"$BUILD/bin/tavro1d" run "$RUN/Infiltration.in"
echo "== Result files:"
ls -1 "$RUN"/Infiltration_*.csv
echo "== Done. The desktop program is $BUILD/bin/TAVRO_1D; the command line is $BUILD/bin/tavro1d."
