#!/bin/bash
# From a key press to the screen, offline and online, in windows under Xvfb: the game is taken into
# a round by keys pressed in its window, then bench/press_latency presses a walking key (player 1's
# left and right in turn) PRESSES times and times each press to the first changed picture.
#
#   bench/press_latency.sh [BUILD_DIR] [PRESSES] [ROUNDS]
#   KINDS="offline guest" NET_DELAY_MS=100 bench/press_latency.sh ...   (some kinds, another line)
#
# Each round plays, one after another, offline (one window, the person at it steering player 1),
# online as the host and online as the guest (two programs on this machine, each in a window of
# its own, the datagrams each side receives held back NET_DELAY_MS, 50 by default: a round trip of
# 100 ms). Running the three in turn, round after round, gives them the same load from whatever
# else the machine does. At the end a line of figures for each, of all its presses. The folders of
# the runs (frame logs with each tick point, frame shown and key taken; the programs' standard
# error with the session's figures) stay in KEEP (a new folder under /tmp by default).
#
# Needs Xvfb and xdotool (scripts/install-deps), and press_latency, which the build makes when the X
# test library (libxtst-dev) is there. A busy machine makes every figure longer and more spread: a
# figure of one kind is compared with one of another only from the same run.
set -u
build=${1:-build}
presses=${2:-60}
rounds=${3:-1}
delay=${NET_DELAY_MS:-50}
kinds=${KINDS:-offline host guest}
tool=$build/bench/press_latency
[ -x "$tool" ] || { echo "no $tool (the build makes it when libxtst-dev is installed)" >&2; exit 1; }
[ -x "$build/grubo" ] || { echo "no $build/grubo" >&2; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool" >&2; exit 1; }
build=$(cd "$build" && pwd)
keep=${KEEP:-$(mktemp -d /tmp/press-latency.XXXXXX)}
mkdir -p "$keep"

pids=()
stop() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap stop EXIT

# A virtual display of its own for each window, so each has the keyboard's focus to itself; Xvfb
# writes its number once it takes clients.
started=
display() {
  local fifo=$keep/display.fifo number
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  pids+=($!)
  read -r number <"$fifo"
  rm -f "$fifo"
  started=:$number
}
display && first=$started
display && second=$started

# The game in a window of 640 x 480 in a folder of its own with the banks (its files directory).
start() {  # folder display arguments...
  local dir=$1 disp=$2
  shift 2
  rm -rf "$dir"
  mkdir -p "$dir"
  ln -s "$build/data/GRUBO.SND" "$build/data/grubo.chr" "$dir/"
  (cd "$dir" && exec env DISPLAY="$disp" GRUBO_FRAME_LOG=frames.log "$build/grubo" --window --scale 2 "$@" \
     >out.txt 2>err.txt) &
  pids+=($!)
  echo $! >"$dir/pid"
}

# The window's id, once it is open.
window() {  # display
  for _ in $(seq 300); do
    local w
    w=$(DISPLAY=$1 xdotool search --name '^grubo$' 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
  echo "no window on $1" >&2
  exit 1
}

# Waits until the game in the folder has come to the tick (its frame log says so).
reach() {  # folder tick
  for _ in $(seq 3000); do
    local t
    t=$(tail -n 4 "$1/frames.log" 2>/dev/null | awk '$2 == "tick" { t = $3 } END { print t + 0 }')
    [ "$t" -ge "$2" ] && return
    sleep 0.02
  done
  echo "$1 never came to tick $2" >&2
  exit 1
}

tap() { DISPLAY=$1 "$tool" tap "$2" "${@:3}"; }

# Only the view of the worm that walks (player 1's on the left, offline and on the host; player 2's
# on the right on the guest), without the map under it: a change elsewhere (the map's blinking dots,
# the other view) is not the key's.
left=0,0,314,376
right=326,0,314,376

offline() {  # folder
  start "$1" "$first"
  local w
  w=$(window "$first")
  reach "$1" 30 && tap "$first" "$w" space
  reach "$1" 100 && tap "$first" "$w" Return
  reach "$1" 300 && tap "$first" "$w" r Control_L Up Control_R
  reach "$1" 600 && DISPLAY=$first "$tool" measure --area $left "$w" "$presses" d g >"$1/presses.txt"
  kill "$(cat "$1/pid")"
}

online() {  # folder side (host or guest)
  start "$1/host" "$first" --host 0 --no-map
  local port=
  for _ in $(seq 300); do
    port=$(sed -n 's/.*on port \([0-9]*\).*/\1/p' "$1/host/err.txt" | head -1)
    [ -n "$port" ] && break
    sleep 0.05
  done
  start "$1/guest" "$second" --join "127.0.0.1:$port"
  local h g
  h=$(window "$first")
  g=$(window "$second")
  reach "$1/host" 30 && tap "$first" "$h" space
  reach "$1/host" 100 && tap "$first" "$h" Return
  reach "$1/host" 300 && tap "$first" "$h" r Control_L && tap "$second" "$g" Up Control_R
  if [ "$2" = host ]; then
    reach "$1/host" 600 && DISPLAY=$first "$tool" measure --area $left "$h" "$presses" d g >"$1/presses.txt"
  else
    reach "$1/guest" 600 && DISPLAY=$second "$tool" measure --area $right "$g" "$presses" d g >"$1/presses.txt"
  fi
  kill "$(cat "$1/host/pid")"
  wait "$(cat "$1/host/pid")" "$(cat "$1/guest/pid")" 2>/dev/null
}

export GRUBO_NET_DELAY_MS=$delay GRUBO_PLAYERS=people SDL_AUDIODRIVER=dummy
for r in $(seq "$rounds"); do
  for kind in $kinds; do
    case $kind in
      offline) offline "$keep/offline.$r" ;;
      host | guest) online "$keep/$kind.$r" $kind ;;
      *) echo "no kind $kind (offline, host, guest)" >&2; exit 64 ;;
    esac
  done
done

# The figures of all the presses of each kind.
for kind in $kinds; do
  name=offline
  [ $kind = offline ] || name="online, $kind (round trip $((2 * delay)) ms)"
  missed=$(cat "$keep"/$kind.*/presses.txt | grep -c '^missed$')
  grep -h '^[0-9.]*$' "$keep"/$kind.*/presses.txt | sort -n | awk -v name="$name" -v missed="$missed" '
    { n++; s += $1; q += $1 * $1; v[n] = $1 }
    END {
      if (n == 0) { printf "%s: no press changed the picture\n", name; exit }
      m = s / n; sd = n > 1 ? sqrt((q - n * m * m) / (n - 1)) : 0
      printf "%-32s presses %d, mean %.1f ms, sd %.1f, error of the mean %.1f, median %.1f, missed %d\n",
             name, n, m, sd, sd / sqrt(n), v[int((n + 1) / 2)], missed
    }'
done
grep -h "^Online session" "$keep"/host.*/host/err.txt "$keep"/guest.*/guest/err.txt 2>/dev/null | sed 's/^/  /'
echo "runs in $keep"
