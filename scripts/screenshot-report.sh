#!/usr/bin/env bash
# Takes docs/screenshot-report.png: the report after an analysis of the first
# bundled example run copied its raw-data and dc/dt graphs, under a virtual X
# display. The data sit in ~/aucdata of a throw-away home, so the folder
# names in the report are neutral.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
corvane_install_packages xvfb xauth
BUILD="${CORVANE_BUILD_DIR:-$CORVANE_SRC/build}"
if [ ! -x "$BUILD/bin/corvane" ]; then
  cmake -S "$CORVANE_SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD" --target corvane -j 2
fi
home="/tmp/lab"
rm -rf "$home"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/aucdata" "$CORVANE_SRC/docs"
cp -r "$CORVANE_SRC/examples/bsa-sv-ra1" "$home/aucdata/"
HOME="$home" xvfb-run -a -s "-screen 0 1200x1600x24" \
  "$BUILD/bin/corvane" --home "$home" --root "$home/aucdata" \
  --screenshot-report "$CORVANE_SRC/docs/screenshot-report.png" \
  --save-report "${CORVANE_REPORT_RTF:-$home/Report.RTF}"
echo "Saved $CORVANE_SRC/docs/screenshot-report.png"
