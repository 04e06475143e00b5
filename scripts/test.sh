#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through
# CTest, then the browser build's page tests in headless Chromium
# (scripts/test-web.sh). With --sanitize: the same suite built with address and
# undefined-behaviour sanitizers (in build-asan/); with --clang: built with
# clang (build-clang/); with --thread: built with clang's thread sanitizer
# (build-thread/), for the ad worker, the picture maker and the work they post
# to the frame loop (the whole suite: most game scenes start the ad worker).
# KESTRIN_JOBS caps parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh "$@"
dir=build
case "${1:-}" in
  --sanitize)
    dir=build-asan
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
  --clang) dir=build-clang ;;
  --thread)
    dir=build-thread
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    ;;
esac
jobs=${KESTRIN_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Tests run headless: no window, no sound device.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$dir" -j "$jobs" --output-on-failure
# The browser build and its page tests (only with the default build).
if [[ -z "${1:-}" ]]; then
  scripts/test-web.sh
fi
