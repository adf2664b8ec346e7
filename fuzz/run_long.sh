#!/usr/bin/env bash
# Runs every fuzz target for a long time, each in libFuzzer's fork mode with several
# worker processes, all targets at once. Inputs that crash or break a check are kept
# and the run goes on; at the end the executions of every target are printed, and the
# script fails if any target found something.
#
#   fuzz/run_long.sh [BUILD_DIR]        (default: build-fuzz in the source tree)
#
# A BUILD_DIR without the targets is configured with the fuzz preset of CMakePresets.json
# and built. Settings by environment: FUZZ_SECONDS per target (default 3600), FUZZ_WORKERS
# worker processes per target (default 2), FUZZ_TARGETS (default: every target, as
# fuzz/CMakeLists.txt lists them in BUILD_DIR/fuzz/targets.txt), FUZZ_OUT for the grown
# corpora, logs and findings (default: a new directory under /tmp). The committed seed
# corpora under fuzz/corpus/ are read, never written.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-fuzz}
seconds=${FUZZ_SECONDS:-3600}
workers=${FUZZ_WORKERS:-2}
out=${FUZZ_OUT:-$(mktemp -d /tmp/zarnu-fuzz-long-XXXXXX)}
mkdir -p "$out"

if [ ! -f "$build/fuzz/targets.txt" ]; then
  cmake -S "$src" --preset fuzz -B "$build" > "$out/configure.log"
fi
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<< "$FUZZ_TARGETS"
else
  mapfile -t targets < "$build/fuzz/targets.txt"
fi
for t in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/$t" ]; then
    cmake --build "$build" --target fuzz_all --parallel "${FUZZ_BUILD_JOBS:-4}" > "$out/build.log"
    break
  fi
done

echo "== fuzzing ${targets[*]} for ${seconds} s each, ${workers} workers per target; output in $out"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/$t/corpus" "$out/$t/findings"
  # Keep going after a finding, so that one known fault does not end the whole run.
  (cd "$out/$t" && "$build/fuzz/$t" "$out/$t/corpus" "$src/fuzz/corpus/$t" -fork="$workers" \
     -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" -timeout=20 \
     -rss_limit_mb=2048 -artifact_prefix="$out/$t/findings/" > "$out/$t/log" 2>&1) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

status=0
total=0
for t in "${targets[@]}"; do
  # The fork-mode progress lines start with #<executions>.
  execs=$(grep -Eo '^#[0-9]+' "$out/$t/log" | tail -1 | tr -d '#')
  execs=${execs:-0}
  total=$((total + execs))
  found=$(find "$out/$t/findings" -type f | wc -l)
  printf '%-14s %14d executions, %d findings\n' "$t" "$execs" "$found"
  if [ "$found" -gt 0 ]; then
    status=1
    find "$out/$t/findings" -type f | head -5 | sed 's/^/    /'
  fi
done
printf '%-14s %14d executions\n' "all" "$total"
exit $status
