#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build -DTAVRO_BUILD_TESTS=ON
echo "== Running the tests"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)"
