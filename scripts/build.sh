#!/usr/bin/env bash
# Configures and builds Kestrin.
# Usage: scripts/build.sh [--sanitize | --clang | --thread | --bench] [-jN]
# Builds into build/; with --sanitize into build-asan/ (address and
# undefined-behaviour sanitizers), with --clang into build-clang/ (the same
# build with clang), with --thread into build-thread/ (clang's thread
# sanitizer), with --bench into build-bench/.
# Jobs: -jN, else $KESTRIN_JOBS, else all cores. KESTRIN_WERROR=1 makes
# warnings in our code errors (CI builds so).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
jobs=${KESTRIN_JOBS:-$(nproc 2>/dev/null || echo 2)}
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
for arg in "$@"; do
  case "$arg" in
    --sanitize) dir=build-asan; flags+=(-DKESTRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
    --clang) dir=build-clang; export CC=clang CXX=clang++ ;;
    --thread) dir=build-thread; export CC=clang CXX=clang++; flags+=(-DKESTRIN_SANITIZE_THREAD=ON) ;;
    --bench) flags+=(-DKESTRIN_BENCH=ON -DCMAKE_BUILD_TYPE=Release) ; dir=build-bench ;;
    -j[0-9]*) jobs=${arg#-j} ;;
    *) echo "build.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

if [[ "${KESTRIN_WERROR:-0}" == 1 ]]; then flags+=(-DKESTRIN_WERROR=ON); else flags+=(-DKESTRIN_WERROR=OFF); fi

# Ninja, when installed, for a new build folder: it starts a rebuild in a
# blink where make walks every target first (an existing folder keeps the
# generator it was made with).
if [[ ! -f "$dir/CMakeCache.txt" ]] && command -v ninja >/dev/null 2>&1; then flags+=(-G Ninja); fi

cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
