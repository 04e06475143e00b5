#!/usr/bin/env bash
# Re-records the game that CI replays (tests/recordings/autopilot_game.rec):
# three minutes of the shipped game scene flown by the autopilot, headless,
# from a fresh save. Run it when a change to the game or its content alters
# play on purpose, look at the new recording's summary line, and commit the
# recording with the change. Usage: scripts/record-replay.sh [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" != "--no-build" ]]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j "${KESTRIN_JOBS:-4}" --target kestrin
fi
recording=tests/recordings/autopilot_game.rec
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/kestrin --headless --autopilot --seed 2026 \
  --frames 10800 --content content --data-dir "$data" --record "$recording" | grep '^Autopilot:'
build/kestrin --headless --replay "$recording" --content content --check | tail -n 1
echo "recorded $recording; commit it with the change that altered play"
