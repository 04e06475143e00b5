#!/usr/bin/env bash
# The browser build's page tests (tests/web/*_test.mjs): makes the web
# release (scripts/release-web.sh builds the page with emscripten, installing
# it and Chromium when missing), installs puppeteer-core from npm into
# tests/web/ when missing, and plays the release folder, served as
# scripts/serve-web.sh serves it, in headless Chromium at phone sizes.
# The scene-dump comparison needs the native build (build/kestrin,
# scripts/build.sh). Fails, saying why, when Chromium or the native build is
# missing. Arguments after the options name test files to run alone
# (e.g. scripts/test-web.sh tests/web/install_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
files=()
for arg in "$@"; do
  case "$arg" in
    -j[0-9]*) options+=("$arg") ;;
    *) files+=("$arg") ;;
  esac
done
scripts/release-web.sh "${options[@]}"
[[ -x build/kestrin ]] || { echo "test-web.sh: no build/kestrin: run scripts/build.sh first" >&2; exit 2; }
(
  cd tests/web
  want=$(node -p "require('./package.json').dependencies['puppeteer-core']")
  have=$(node -p "try { require('./node_modules/puppeteer-core/package.json').version } catch { '' }")
  [[ "$want" == "$have" ]] || npm ci --no-audit --no-fund --silent
)
((${#files[@]})) || files=(tests/web/*_test.mjs)
# Two files at a time: each runs its own Chromium.
node --test --test-concurrency=2 "${files[@]}"
