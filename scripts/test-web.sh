#!/usr/bin/env bash
# The browser build's page tests (tests/web/page_test.mjs, and the touch
# controls at four screen sizes, tests/web/controls_test.mjs): builds build-web/
# (scripts/build-web.sh installs emscripten and Chromium when missing),
# installs puppeteer-core from npm into tests/web/ when missing, and runs
# the tests in headless Chromium with a phone's viewport. The scene-dump
# comparison needs the native build (build/kestrin, scripts/build.sh).
# Fails, saying why, when Chromium or the native build is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh "$@"
[[ -x build/kestrin ]] || { echo "test-web.sh: no build/kestrin: run scripts/build.sh first" >&2; exit 2; }
(
  cd tests/web
  want=$(node -p "require('./package.json').dependencies['puppeteer-core']")
  have=$(node -p "try { require('./node_modules/puppeteer-core/package.json').version } catch { '' }")
  [[ "$want" == "$have" ]] || npm ci --no-audit --no-fund --silent
)
node --test tests/web/page_test.mjs tests/web/controls_test.mjs
