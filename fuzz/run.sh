#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for a bounded time, all at once, from the seeds
# make_seeds writes plus the corpus kept from earlier runs.
#
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
#
# Findings go to BUILD_DIR/findings/, each run's log to BUILD_DIR/logs/. Exit code 1 when a target
# found something.
set -u
build=$(cd "$1" && pwd)
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)

# The longest input each target takes: a little more than the largest file of its kind.
declare -A max_len=(
  [fuzz_option_set]=512 [fuzz_option_name]=256 [fuzz_names]=4096 [fuzz_arena_file]=176500
  [fuzz_editor_level]=44100 [fuzz_graphics_bank]=35100 [fuzz_sound_bank]=65536 [fuzz_blaster]=256
  [fuzz_input_script]=4096 [fuzz_recording_head]=8192)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_option_set fuzz_option_name fuzz_names fuzz_arena_file fuzz_editor_level
                                     fuzz_graphics_bank fuzz_sound_bank fuzz_blaster fuzz_input_script
                                     fuzz_recording_head fuzz_net_packet)

bank=()
[ -f "$root/build/data/grubo.chr" ] && bank=(--bank "$root/build/data/grubo.chr")
"$build/make_seeds" "$build/seeds" "${bank[@]}" || exit 2
mkdir -p "$build/findings" "$build/logs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
echo "Fuzzing ${#targets[@]} targets for $seconds s each (in parallel) ..."
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  # The targets work in a directory of their own, so every path given to them is absolute.
  "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len="${max_len[$t]:-4096}" \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
    "$build/corpus/$t" "$build/seeds/$t" > "$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
printf '%-20s %10s %8s %7s %6s  %s\n' target runs exec/s cov corpus result
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  wait "${pids[$i]}"
  rc=$?
  log="$build/logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  corpus=$(ls "$build/corpus/$t" | wc -l)
  if [ $rc -eq 0 ]; then
    result=ok
  else
    failed=1
    result="FINDING (exit $rc): $(grep -m1 -E 'ERROR|runtime error|timeout' "$log" | cut -c1-90)  see $log"
  fi
  printf '%-20s %10s %8s %7s %6s  %s\n' "$t" "${runs:-?}" "${speed:-?}" "${cov:-?}" "$corpus" "$result"
done
exit $failed
