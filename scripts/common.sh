# Shared by start.sh and test.sh: make sure the Debian packages are there,
# then configure and build into the given folder.
set -euo pipefail

CORVANE_SRC="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CORVANE_PACKAGES=(cmake ninja-build g++ qt6-base-dev libqcustomplot-dev libqcustomplot2.1-qt6
  zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libeigen3-dev qt6-svg-dev)

corvane_missing_packages() {
  local missing=()
  for p in "${CORVANE_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

corvane_install_packages() {
  local missing
  missing="$(corvane_missing_packages "$@")"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: $missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing >&2
  else
    echo "These packages are missing. Run this once, then start again:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
}

# corvane_build BUILD_DIR [cmake options...]
corvane_build() {
  local dir="$1"
  shift
  cmake -S "$CORVANE_SRC" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)"
}

# corvane_neutral_data SOURCE... : copies example runs into /tmp/aucdata, a
# folder that names no machine or user, so that screenshots made from it show
# no path of the machine that made them. Prints the folder.
corvane_neutral_data() {
  local neutral=/tmp/aucdata
  rm -rf "$neutral"
  mkdir -p "$neutral"
  local src
  for src in "$@"; do cp -r "$src" "$neutral/"; done
  echo "$neutral"
}

# corvane_analysis_screenshot NAME : docs/screenshot-NAME.png, taken by the
# desktop program's --screenshot-NAME on an analysis of the first bundled
# example run, under a virtual X display (the program is built if missing).
corvane_analysis_screenshot() {
  local name="$1"
  corvane_install_packages xvfb xauth
  local build="${CORVANE_BUILD_DIR:-$CORVANE_SRC/build}"
  if [ ! -x "$build/bin/corvane" ]; then
    cmake -S "$CORVANE_SRC" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --target corvane -j 2
  fi
  local home data
  home="$(mktemp -d)"
  data="$(corvane_neutral_data "$CORVANE_SRC/examples/bsa-sv-ra1")"
  mkdir -p "$CORVANE_SRC/docs"
  local status=0
  xvfb-run -a -s "-screen 0 1400x900x24" \
    "$build/bin/corvane" --home "$home" --root "$data/bsa-sv-ra1" \
    "--screenshot-$name" "$CORVANE_SRC/docs/screenshot-$name.png" || status=$?
  rm -rf "$home" "$data"
  [ "$status" -eq 0 ] && echo "Saved $CORVANE_SRC/docs/screenshot-$name.png"
  return "$status"
}
