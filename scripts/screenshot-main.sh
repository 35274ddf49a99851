#!/usr/bin/env bash
# Takes docs/screenshot-main.png: the main window on the bundled example runs,
# with the first data set shown, under a virtual X display.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
corvane_install_packages xvfb xauth
BUILD="${CORVANE_BUILD_DIR:-$CORVANE_SRC/build}"
if [ ! -x "$BUILD/bin/corvane" ]; then
  corvane_build "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
home="$(mktemp -d)"
data="$(corvane_neutral_data "$CORVANE_SRC/examples"/*/)"
trap 'rm -rf "$home" "$data"' EXIT
mkdir -p "$CORVANE_SRC/docs"
xvfb-run -a -s "-screen 0 1400x900x24" \
  "$BUILD/bin/corvane" --home "$home" --root "$data" \
  --screenshot "$CORVANE_SRC/docs/screenshot-main.png"
echo "Saved $CORVANE_SRC/docs/screenshot-main.png"
