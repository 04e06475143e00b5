#!/usr/bin/env bash
# clang-tidy over the game and engine sources (src/), with the checks of
# .clang-tidy; any finding fails. It reads the compile commands of a clang
# configuration of its own in build-tidy/ (configured here, nothing is built;
# without precompiled headers, which clang-tidy would need built first).
# KESTRIN_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KESTRIN_JOBS:-$(nproc 2>/dev/null || echo 2)}
CC=clang CXX=clang++ cmake -S . -B build-tidy -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_PCH=OFF >/dev/null
log=build-tidy/tidy.log
if run-clang-tidy -p build-tidy -j "$jobs" -quiet "$PWD/src/" >"$log" 2>&1; then
  echo "tidy: no findings in src/"
else
  grep -E "(warning|error): " "$log" | sort -u >&2 || true
  echo "tidy: findings in src/ (whole output in $log)" >&2
  exit 1
fi
