#!/usr/bin/env bash
# Prints the headless game's speed, start-up time and peak memory.
# Usage: scripts/measure.sh [BUILD_DIR]   (default build-bench, a Release build)
#   start-up      processor time of a one-frame headless run of the game scene
#   frames/s      a 10-minute game (36,000 frames at 60 per second) of the game
#                 scene with the developer invincibility on and the craft firing
#   peak memory   the largest resident size of that run
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build-bench}/kestrin"
[[ -x "$bin" ]] || { echo "measure.sh: no $bin (build it with scripts/build.sh --bench)" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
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
