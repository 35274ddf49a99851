#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan and runs each
# for a bounded time (CORVANE_FUZZ_SECONDS, default 50), as many at once as
# there are processors. Prints the executions of every target; a crash, a
# leak, a hang or a broken property fails, with the target's log and the
# input that did it (base64 and hex) on standard error.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
corvane_install_packages clang libclang-rt-14-dev

seconds="${CORVANE_FUZZ_SECONDS:-50}"
build="$CORVANE_SRC/build-fuzz"
targets=(scanfile config targz zlib distfile rtf numberpicture)

cmake -S "$CORVANE_SRC" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_FUZZ=ON -DCORVANE_GUI=OFF -DCORVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_seeds \
  "${targets[@]/#/fuzz_}"

run="$build/fuzz-run"
rm -rf "$run"
mkdir -p "$run"
"$build/bin/fuzz_seeds" "$run/seeds" >/dev/null
# Scratch files on a memory file system when there is one: the configuration
# target forces every write to disk.
scratch="$(mktemp -d "$([ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/corvane-fuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

fuzz_one() {
  local t="$1"
  mkdir -p "$run/corpus/$t" "$run/artifacts"
  # New inputs go to the first folder; the seeds are only read.
  TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=131072 -print_final_stats=1 -artifact_prefix="$run/artifacts/$t-" \
    "$run/corpus/$t" "$run/seeds/$t" >"$run/$t.log" 2>&1
}
export -f fuzz_one
export run build seconds scratch

jobs=$(nproc 2>/dev/null || echo 2)
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one {}' || status=$?

failed=0
for t in "${targets[@]}"; do
  executions=$(awk -F': ' '/stat::number_of_executed_units/ { print $2 }' "$run/$t.log" | tail -n 1)
  printf 'fuzz %-14s %10s executions in %s s\n' "$t" "${executions:-?}" "$seconds"
  for artifact in "$run/artifacts/$t-"*; do
    [ -e "$artifact" ] || continue
    failed=1
    echo "fuzz $t: FAILED; log:" >&2
    tail -n 60 "$run/$t.log" >&2
    echo "fuzz $t: reproducer $(basename "$artifact") ($(stat -c %s "$artifact") bytes), base64:" >&2
    base64 -w 76 "$artifact" >&2
    echo "fuzz $t: hex:" >&2
    od -A x -t x1z -v "$artifact" | head -n 64 >&2
  done
done
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
  echo "fuzz: a target ended with an error and no reproducer:" >&2
  for t in "${targets[@]}"; do tail -n 20 "$run/$t.log" >&2; done
  failed=1
fi
exit "$failed"
