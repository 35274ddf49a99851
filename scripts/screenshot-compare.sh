#!/usr/bin/env bash
# Takes docs/screenshot-compare.png: the comparison of the two bundled example
# runs (absorbance and interference of the same sample) and a distribution
# saved from the first 40 absorbance scans, with one ratio cell open, under a
# virtual X display.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
corvane_install_packages xvfb xauth
BUILD="${CORVANE_BUILD_DIR:-$CORVANE_SRC/build}"
if [ ! -x "$BUILD/bin/corvane" ] || [ ! -x "$BUILD/bin/corvane-cli" ]; then
  cmake -S "$CORVANE_SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD" --target corvane corvane-cli -j 2
fi
home="$(mktemp -d)"
data="$(corvane_neutral_data "$CORVANE_SRC/examples/bsa-sv-ra1" "$CORVANE_SRC/examples/bsa-sv-ip2")"
trap 'rm -rf "$home" "$data"' EXIT
mkdir -p "$data/saved" "$CORVANE_SRC/docs"
"$BUILD/bin/corvane-cli" --home "$home" analyse "$data/bsa-sv-ra1" --pattern '*.RA1' --last 40 \
  --out "$data/saved/absorbance-40-scans.dat" >/dev/null
xvfb-run -a -s "-screen 0 1400x900x24" \
  "$BUILD/bin/corvane" --home "$home" --root "$data" \
  --screenshot-compare "$CORVANE_SRC/docs/screenshot-compare.png" \
  --compare-file "$data/saved/absorbance-40-scans.dat"
echo "Saved $CORVANE_SRC/docs/screenshot-compare.png"
