#!/bin/sh
# Instruction counts of the busy frames of bench_frame under callgrind: only updateWorms and
# renderFrame are collected, so the pools' set-up and restore do not count. Instruction counts do
# not depend on what else the machine is doing, unlike the timings.
#
#   bench/profile_frames.sh BUILD_DIR [BENCHMARK] [OUT_FILE]
#
# BENCHMARK is BM_BusyFrame (the default) or BM_BusyFramePushingShots. Prints the instructions
# of one frame and the functions that take them; the raw profile stays in OUT_FILE. A build with
# debug information (-g) gives no frame count but splits the costs by source line:
# callgrind_annotate --auto=yes OUT_FILE.
set -e
build=${1:?usage: $0 BUILD_DIR [BENCHMARK] [OUT_FILE]}
benchmark=${2:-BM_BusyFrame}
out=${3:-/tmp/callgrind.$benchmark.out}
# Enough time for some ten frames at valgrind's pace.
valgrind --tool=callgrind --callgrind-out-file="$out" "--toggle-collect=updateWorms*" "--toggle-collect=renderFrame*" \
  "$build/bench/bench_frame" "--benchmark_filter=^$benchmark(/|\$)" --benchmark_min_time=2 >/dev/null 2>&1
# The calls of renderFrame: the sum of its callers' counts, listed just before its own entry.
frames=$(callgrind_annotate --tree=caller "$out" |
         awk '/^$/ { n = 0; next } /\*  [^ ]*:renderFrame\(\)( |$)/ { print n; exit }
              { if (match($0, /\(([0-9,]+)x\)/)) { c = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", c); n += c } }')
total=$(callgrind_annotate "$out" | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
echo "$benchmark: $frames frames, $((total / frames)) instructions a frame"
callgrind_annotate "$out" | sed -n '/file:function/,$p' | sed -n '3,17p' | sed 's/ \[.*//'
