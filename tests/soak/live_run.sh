#!/usr/bin/env bash
# Live-run soak: writes a run's scans into a folder at a fast pace, as the
# instrument does, while `corvane-cli watch` follows it. Some scans are
# written in two halves with a pause, some cut short and completed later,
# and at the end a few early scans are rewritten again and again (each
# rewrite makes the watch read every scan anew). When the writer is done,
# the watch's final distribution must equal `corvane-cli analyse` on the
# finished folder exactly, and its resident memory must not grow with the
# rewrites.
#
# Usage: live_run.sh CORVANE_CLI [RUN_FOLDER [PATTERN]]
set -euo pipefail

cli="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_run="$(realpath "${2:-$here/../../examples/bsa-sv-ra1}")"
pattern="${3:-*.RA1}"
settle=0.5
interval=0.2

work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-soak-XXXXXX")"
watch_pid=""
cleanup() {
  [ -n "$watch_pid" ] && kill -KILL "$watch_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
run="$work/run"
home="$work/home"
mkdir -p "$run" "$home"

calc() { awk "BEGIN { print $1 }"; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$watch_pid/status" 2>/dev/null || echo 0; }
size_of() { stat -c %s "$1"; }
# write_part SRC DEST BYTES: the first BYTES of SRC as DEST.
write_part() { head -c "$3" "$1" >"$2"; }
# complete SRC DEST: the rest of SRC appended to DEST.
complete() { tail -c +"$(($(size_of "$2") + 1))" "$1" >>"$2"; }

mapfile -t scans < <(cd "$source_run" && ls $pattern | sort)
count=${#scans[@]}
[ "$count" -ge 20 ] || { echo "soak: need at least 20 scans in $source_run" >&2; exit 2; }

start_seconds=$(date +%s.%N)
"$cli" --home "$home" watch "$run" --pattern "$pattern" --interval "$interval" \
  --settle "$settle" --mw-guess 66000 --csv "$work/watch.csv" >"$work/watch.out" 2>"$work/watch.err" &
watch_pid=$!
sleep 0.3
rss_start=$(rss_kb)
rss_max=$rss_start
sample() {
  local r
  r=$(rss_kb)
  [ "$r" -gt "$rss_max" ] && rss_max=$r
  return 0
}

halves=0
cut_short=0
pending=()
for i in "${!scans[@]}"; do
  name="${scans[$i]}"
  src="$source_run/$name"
  size=$(size_of "$src")
  case $((i % 10)) in
    3)  # two halves; the pause is longer than the settle time, so the first
        # half may well be read as a scan of its own
      write_part "$src" "$run/$name" $((size / 2))
      sleep 0.8
      complete "$src" "$run/$name"
      halves=$((halves + 1))
      ;;
    6)  # two halves with a short pause
      write_part "$src" "$run/$name" $((size / 2))
      sleep 0.1
      complete "$src" "$run/$name"
      halves=$((halves + 1))
      ;;
    8)  # cut short mid-line, completed a few scans later
      write_part "$src" "$run/$name" $((size / 3 + 7))
      pending+=("$name")
      cut_short=$((cut_short + 1))
      ;;
    *)
      cat "$src" >"$run/$name"
      ;;
  esac
  if [ $((i % 10)) -eq 2 ] && [ ${#pending[@]} -gt 0 ]; then
    complete "$source_run/${pending[0]}" "$run/${pending[0]}"
    pending=("${pending[@]:1}")
  fi
  sample
  sleep 0.05
done
for name in "${pending[@]}"; do complete "$source_run/$name" "$run/$name"; done
written_seconds=$(date +%s.%N)

# Until every scan has settled and been read: the watch prints a line for
# each change of its scans, so it is done once it has been quiet for a
# while with every scan read.
wait_quiet() {
  local lines=-1 now tries=0
  while [ $tries -lt 15 ]; do
    sleep "$(calc "$settle * 2 + $interval * 5")"
    now=$(wc -l <"$work/watch.out")
    if [ "$now" -eq "$lines" ] && [ "$(tail -n 1 "$work/watch.out" | awk '{ print $2 }')" = "$count" ]; then
      return 0
    fi
    lines=$now
    tries=$((tries + 1))
  done
  echo "soak: FAILED: $1, the watch has not read every scan:" >&2
  tail -n 1 "$work/watch.out" >&2
  kill -TERM "$watch_pid"
  wait "$watch_pid" || true
  watch_pid=""
  cat "$work/watch.err" >&2
  exit 1
}
wait_quiet "after the run was written"
sample
rss_after_run=$(rss_kb)
read_seconds=$(date +%s.%N)

# Rewrites of early scans: each makes the watch drop every scan and read the
# whole run again; memory must not grow with them.
rewrites=8
for k in $(seq 1 $rewrites); do
  name="${scans[$((k % 5))]}"
  write_part "$source_run/$name" "$run/$name" 100
  sleep 0.3
  cat "$source_run/$name" >"$run/$name"
  sleep "$(calc "$settle + $interval * 3")"
  sample
done
wait_quiet "after the rewrites"
rss_end=$(rss_kb)
sample

kill -TERM "$watch_pid"
status=0
wait "$watch_pid" || status=$?
watch_pid=""
end_seconds=$(date +%s.%N)
duration=$(calc "$end_seconds - $start_seconds")

if [ "$status" -ne 0 ]; then
  echo "soak: watch ended with status $status" >&2
  cat "$work/watch.err" >&2
  exit 1
fi
"$cli" --home "$home" analyse "$run" --pattern "$pattern" --mw-guess 66000 \
  --csv "$work/analyse.csv" >/dev/null

scans_read=$(tail -n 1 "$work/watch.out" | awk '{ print $2 }')
updates=$(wc -l <"$work/watch.out")
printf 'soak: %d scans (%d in two halves, %d cut short and completed), %d rewrites, %s s\n' \
  "$count" "$halves" "$cut_short" "$rewrites" "$duration"
printf 'soak: watch printed %d updates, read %s scans; writing took %s s, the watch was done %s s later\n' \
  "$updates" "$scans_read" "$(calc "$written_seconds - $start_seconds")" \
  "$(calc "$read_seconds - $written_seconds")"
printf 'soak: VmRSS start %d kB, after the run %d kB, after the rewrites %d kB, highest %d kB\n' \
  "$rss_start" "$rss_after_run" "$rss_end" "$rss_max"

failed=0
if [ "$scans_read" != "$count" ]; then
  echo "soak: FAILED: watch read $scans_read of $count scans" >&2
  cat "$work/watch.err" >&2
  failed=1
fi
if cmp -s "$work/watch.csv" "$work/analyse.csv"; then
  echo "soak: final distribution equals analyse on the finished folder ($(($(wc -l <"$work/watch.csv") - 1)) points, byte for byte)"
else
  echo "soak: FAILED: the watch's final distribution differs from analyse" >&2
  diff "$work/watch.csv" "$work/analyse.csv" | head -20 >&2
  failed=1
fi
# Flat: the rewrites read the whole run again eight times; a leak of one
# run's scans per rewrite would add megabytes.
limit=$((rss_after_run + rss_after_run / 10 + 2048))
if [ "$rss_end" -gt "$limit" ]; then
  echo "soak: FAILED: memory grew from $rss_after_run kB to $rss_end kB over the rewrites" >&2
  failed=1
fi
exit $failed
