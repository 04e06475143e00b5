#!/usr/bin/env bash
# Configures and builds Kestrin. Usage: scripts/build.sh [--sanitize] [--bench] [-jN]
# Builds into build/ (build-asan/ with --sanitize). Jobs: -jN, else $KESTRIN_JOBS, else all cores.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
jobs=${KESTRIN_JOBS:-$(nproc 2>/dev/null || echo 2)}
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
for arg in "$@"; do
  case "$arg" in
    --sanitize) dir=build-asan; flags+=(-DKESTRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
    --bench) flags+=(-DKESTRIN_BENCH=ON -DCMAKE_BUILD_TYPE=Release) ; dir=build-bench ;;
    -j[0-9]*) jobs=${arg#-j} ;;
    *) echo "build.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
