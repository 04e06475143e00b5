#!/usr/bin/env bash
# Prints the web release's figures: what it sends, load to the title, and
# the cost of a picture in headless Chromium (tests/web/measure.mjs). Makes
# the release first. KESTRIN_MEASURE_SECONDS sets the length of the timed game
# (120 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/release-web.sh >/dev/null
(cd tests/web && { [[ -d node_modules/puppeteer-core ]] || npm ci --no-audit --no-fund --silent; })
node tests/web/measure.mjs
