#!/usr/bin/env bash
# Difficulty report: the autopilot plays the shipped game headless on many
# seeds and the score, deaths and area reached of each run are printed as a
# Markdown table, then a summary. Usage:
#   scripts/difficulty-report.sh [SEEDS] [FRAMES]   (default 20 seeds, 36000 frames = 10 min)
# Builds first unless KESTRIN_NO_BUILD is set; runs 4 games at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-20}
frames=${2:-36000}
if [[ -z "${KESTRIN_NO_BUILD:-}" ]]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j 4 --target kestrin >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export work frames
seq 1 "$seeds" | xargs -P 4 -I{} sh -c \
  'SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/kestrin --headless --autopilot --seed {} \
     --frames "$frames" --content content --data-dir "$work/data{}" | grep "^Autopilot:" > "$work/{}.txt"'

echo "| seed | score | deaths | area reached | game over at |"
echo "|---:|---:|---:|---|---|"
for seed in $(seq 1 "$seeds"); do
  # Autopilot: score S, deaths D, area A[ (loop L)], frames F[, game over at frame G]
  sed -E "s/^Autopilot: score ([0-9]+), deaths ([0-9]+), area ([0-9]+( \(loop [0-9]+\))?), frames [0-9]+(, game over at frame ([0-9]+))?$/| $seed | \1 | \2 | \3 | \6 |/" "$work/$seed.txt" |
    sed -E 's/\|  \|$/| — |/'
done
cat "$work"/*.txt | awk -v seeds="$seeds" -v frames="$frames" '
  { score += $3; gsub(",", "", $5); deaths += $5; gsub(",", "", $7); area += $7
    if ($0 ~ /game over/) over++ }
  END {
    printf "\n%d runs of %d frames: mean score %.0f, mean deaths %.1f, mean area %.1f, %d game over\n",
      seeds, frames, score / NR, deaths / NR, area / NR, over
  }'
