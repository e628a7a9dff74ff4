#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs each for SECONDS (default 25), all at once. Fails when a target crashes,
# hangs or breaks one of its checks; the input that did it is left in build/fuzz/findings/ and
# the target's log in build/fuzz/logs/.
#
#   tests/fuzz/run.sh [--keep] [SECONDS] [TARGET...]   targets: save template script (default: all)
#
# Every run starts from the seeds in tests/fuzz/corpus/TARGET; the inputs it finds that reach new
# code go to build/fuzz/corpus/TARGET. With --keep a run goes on from the last run's inputs
# instead of starting afresh (replaying them all first takes a while: a script starts the game).
# To replay one input: build/fuzz/tests/fuzz/TARGET_fuzz FILE.
set -euo pipefail
cd "$(dirname "$0")/../.."
keep=0
if [ "${1:-}" = "--keep" ]; then
  keep=1
  shift
fi
seconds=${1:-25}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(save template script)
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

build=build/fuzz
mkdir -p "$build/findings" "$build/logs"
# The longest an input may take before it counts as a hang: a script starts the whole game.
declare -A timeout=([save]=10 [template]=10 [script]=60)
declare -A max_len=([save]=4096 [template]=8192 [script]=4096)

pids=()
for t in "${targets[@]}"; do
  [ -n "${timeout[$t]:-}" ] || { echo "unknown fuzz target '$t'" >&2; exit 2; }
  [ $keep -eq 1 ] || rm -rf "$build/corpus/$t"
  mkdir -p "$build/corpus/$t"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/tests/fuzz/${t}_fuzz" "$build/corpus/$t" "tests/fuzz/corpus/$t" \
    -max_total_time="$seconds" -timeout="${timeout[$t]}" -max_len="${max_len[$t]}" \
    -rss_limit_mb=4096 -dict="tests/fuzz/$t.dict" -print_final_stats=1 -artifact_prefix="$build/findings/${t}-" \
    >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log")
    echo "fuzz $t: no crash in ${runs:-?} inputs (${seconds} s)"
  else
    failed=1
    echo "fuzz $t: FAILED (log: $build/logs/$t.log)" >&2
    grep -E -A30 "^==[0-9]+==ERROR|runtime error|_fuzz: |ALARM|Test unit written" \
      "$build/logs/$t.log" | head -60 >&2 || tail -40 "$build/logs/$t.log" >&2
  fi
done
exit $failed
