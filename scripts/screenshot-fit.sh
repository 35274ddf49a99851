#!/usr/bin/env bash
# Takes docs/screenshot-fit.png: two Gaussians fitted to the distribution of an
# analysis of the first bundled example run, under a virtual X display.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
corvane_install_packages xvfb xauth
BUILD="${CORVANE_BUILD_DIR:-$CORVANE_SRC/build}"
if [ ! -x "$BUILD/bin/corvane" ]; then
  cmake -S "$CORVANE_SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD" --target corvane -j 2
fi
home="$(mktemp -d)"
data="$(corvane_neutral_data "$CORVANE_SRC/examples/bsa-sv-ra1")"
trap 'rm -rf "$home" "$data"' EXIT
mkdir -p "$CORVANE_SRC/docs"
xvfb-run -a -s "-screen 0 1400x900x24" \
  "$BUILD/bin/corvane" --home "$home" --root "$data/bsa-sv-ra1" \
  --screenshot-fit "$CORVANE_SRC/docs/screenshot-fit.png"
echo "Saved $CORVANE_SRC/docs/screenshot-fit.png"
