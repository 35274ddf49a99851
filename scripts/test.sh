#!/usr/bin/env bash
# Builds everything and runs every test headless.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
corvane_install_packages
corvane_build "$CORVANE_SRC/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
export QT_QPA_PLATFORM=offscreen
cd "$CORVANE_SRC/build"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
