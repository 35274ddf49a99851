#!/usr/bin/env bash
# Builds Corvane and starts it on the bundled example runs.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
corvane_install_packages
corvane_build "$CORVANE_SRC/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$CORVANE_SRC/build/bin/corvane" --root "$CORVANE_SRC/examples" "$@"
