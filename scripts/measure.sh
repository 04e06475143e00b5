#!/usr/bin/env bash
# Prints the headless game's speed, start-up time and peak memory.
# Usage: scripts/measure.sh [--window] [BUILD_DIR]   (default build-bench, a Release build)
#   start-up      processor time of a one-frame headless run of the game scene
#   frames/s      a 10-minute game (36,000 frames at 60 per second) of the game
#                 scene with the developer invincibility on and the craft firing
#   peak memory   the largest resident size of that run
# With --window, the game in a window instead (on a virtual display, Xvfb,
# when none is attached; sound to SDL's dummy device):
#   start-up      wall and processor time of a one-frame windowed run
#   peak memory   the largest resident size of a 10-second windowed game
# With --autopilot, the game flown by the autopilot instead:
#   frames/s      a 10-minute and a one-hour game (36,000 and 216,000 frames)
set -euo pipefail
cd "$(dirname "$0")/.."
window=0
autopilot=0
if [[ "${1:-}" == "--window" ]]; then
  window=1
  shift
elif [[ "${1:-}" == "--autopilot" ]]; then
  autopilot=1
  shift
fi
bin="${1:-build-bench}/kestrin"
[[ -x "$bin" ]] || { echo "measure.sh: no $bin (build it with scripts/build.sh --bench)" >&2; exit 2; }
scratch=$(mktemp -d)
xvfb_pid=""
trap '[[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"' EXIT

if ((window)); then
  export SDL_AUDIODRIVER=dummy
  unset SDL_VIDEODRIVER
  if [[ -z "${DISPLAY:-}" ]]; then
    command -v Xvfb >/dev/null || scripts/install-deps.sh --window
    for n in $(seq 90 130); do [[ -e /tmp/.X11-unix/X$n ]] || break; done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
  fi
  # The first run warms the disk cache; the figures are the median of five.
  "$bin" --scene Game --frames 1 --seed 3 --data-dir "$scratch/w0" >/dev/null 2>&1
  for i in 1 2 3 4 5; do
    /usr/bin/time -f '%e %U %S' -o "$scratch/t$i" "$bin" --scene Game --frames 1 --seed 3 \
      --data-dir "$scratch/w$i" >/dev/null 2>&1
  done
  wall=$(awk '{ print $1 }' "$scratch"/t[1-5] | sort -n | sed -n 3p)
  cpu=$(awk '{ print $2 + $3 }' "$scratch"/t[1-5] | sort -n | sed -n 3p)
  /usr/bin/time -f '%M' -o "$scratch/peak" "$bin" --scene Game --frames 600 --seed 3 \
    --data-dir "$scratch/w9" >/dev/null 2>&1
  awk -v w="$wall" -v c="$cpu" -v m="$(tail -1 "$scratch/peak")" 'BEGIN {
    printf "start-up (window, one frame, median of 5): %.3f s wall, %.3f s processor\n", w, c
    printf "peak memory of a 10-second windowed game: %.1f MB\n", m / 1024
  }'
  exit 0
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

if ((autopilot)); then
  for frames in 36000 216000; do
    /usr/bin/time -f '%U %S' -o "$scratch/a$frames" "$bin" --headless --autopilot --scene Game \
      --frames "$frames" --seed 3 --data-dir "$scratch/a$frames.d" >/dev/null 2>&1
    awk -v f="$frames" '{ r = $1 + $2; printf "%s game with the autopilot: %.2f s, %.0f frames/s\n",
      (f == 36000 ? "10-minute" : "one-hour"), r, f / r }' "$scratch/a$frames"
  done
  exit 0
fi

# Left Shift then I: invincibility; Space held: fire.
printf '10 down LeftShift\n11 up LeftShift\n12 down I\n13 up I\n30 down Space\n' > "$scratch/input.txt"

# Processor time (user + system), not wall time: the figures stay
# meaningful on a machine that other work shares.
seconds() { /usr/bin/time -f '%U %S %M' "$@" 2>&1 >/dev/null | tail -1 | awk '{ print $1 + $2, $3 }'; }

read -r start _ < <(seconds "$bin" --headless --scene Game --frames 1 --seed 3 --data-dir "$scratch/d1")
frames=36000
read -r run peak_kb < <(seconds "$bin" --headless --scene Game --frames "$frames" --seed 3 \
                          --data-dir "$scratch/d2" --input "$scratch/input.txt")
awk -v s="$start" -v r="$run" -v f="$frames" -v m="$peak_kb" 'BEGIN {
  printf "start-up (headless, one frame): %.3f s\n", s
  printf "10-minute game, headless: %.2f s, %.0f frames/s (%.0f times real time)\n", r, f / r, f / r / 60
  printf "peak memory of that run: %.1f MB\n", m / 1024
}'
