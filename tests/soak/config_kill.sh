#!/usr/bin/env bash
# Crash safety of the configuration: `corvane-cli` is killed with SIGKILL at
# random moments while it rewrites a large corvane.cfg. After every kill the
# file must be the old or the new file, complete, and the next run must
# remove the temporary file a kill left behind.
#
# Usage: config_kill.sh CORVANE_CLI [TRIALS]
set -euo pipefail

cli="$(realpath "$1")"
trials="${2:-40}"
work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-kill-XXXXXX")"
trap 'rm -rf "$work"' EXIT
home="$work/home"
scratch="$work/scratch"
mkdir -p "$home" "$scratch"

# A large configuration, about 3 MB, as the program itself writes it.
awk 'BEGIN { print "[Bulk]"; for (i = 0; i < 60000; i++)
  printf "Key%05d=a value long enough to make the file take a while to write %d\n", i, i }' \
  >"$home/corvane.cfg"
"$cli" --home "$home" config-set Crash Trial 0
cp "$home/corvane.cfg" "$work/current"

# How long one rewrite takes, so that the kills spread over it.
t0=$(date +%s%N)
"$cli" --home "$scratch" --version >/dev/null
cp "$work/current" "$scratch/corvane.cfg"
"$cli" --home "$scratch" config-set Crash Trial timing
t1=$(date +%s%N)
span_us=$(((t1 - t0) / 1000))
[ "$span_us" -gt 1000 ] || span_us=1000

old=0
new=0
leftovers=0
for trial in $(seq 1 "$trials"); do
  # The file a finished rewrite would leave.
  cp "$work/current" "$scratch/corvane.cfg"
  "$cli" --home "$scratch" config-set Crash Trial "$trial"
  cp "$scratch/corvane.cfg" "$work/expected"

  "$cli" --home "$home" config-set Crash Trial "$trial" &
  pid=$!
  delay_us=$((RANDOM * 32768 + RANDOM))
  if [ $((trial % 3)) -eq 0 ]; then
    # Anywhere in the run: start-up, reading, writing or renaming.
    delay_us=$((delay_us % span_us))
  else
    # While the new file is being written: at once, or a little later.
    while kill -0 "$pid" 2>/dev/null && ! compgen -G "$home/corvane.cfg.tmp*" >/dev/null; do :; done
    delay_us=$((trial % 3 == 1 ? 0 : delay_us % (span_us / 20 + 1)))
  fi
  [ "$delay_us" -eq 0 ] || sleep "$(awk "BEGIN { print $delay_us / 1000000 }")"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  if cmp -s "$home/corvane.cfg" "$work/current"; then
    old=$((old + 1))
  elif cmp -s "$home/corvane.cfg" "$work/expected"; then
    new=$((new + 1))
    cp "$work/expected" "$work/current"
  else
    echo "config_kill: FAILED: trial $trial (killed after ${delay_us} us) left a file that is" \
      "neither the old nor the new one ($(stat -c %s "$home/corvane.cfg") bytes)" >&2
    exit 1
  fi
  if compgen -G "$home/corvane.cfg.tmp*" >/dev/null; then leftovers=$((leftovers + 1)); fi
  # The next run clears what the kill left.
  "$cli" --home "$home" discover "$work" >/dev/null
  if compgen -G "$home/corvane.cfg.tmp*" >/dev/null; then
    echo "config_kill: FAILED: the next run left $(ls "$home" | grep -c tmp) temporary files" >&2
    exit 1
  fi
done
printf 'config_kill: %d kills during rewrites of a %d-byte file (one takes %d us): %d left the old file, %d the new one, %d a temporary file that the next run removed\n' \
  "$trials" "$(stat -c %s "$home/corvane.cfg")" "$span_us" "$old" "$new" "$leftovers"
