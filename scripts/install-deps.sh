#!/usr/bin/env bash
# Installs the Debian packages Kestrin needs to build, play and test.
# Idempotent: asks apt only for what is missing.
# With --web, also what the browser build and its page tests need:
# emscripten (which compiles offline with Debian's own Node modules), brotli
# (the web release's precompressed copies),
# Chromium for the headless page tests, and Node with npm to drive it.
# With --package, what the Debian package needs (scripts/package.sh).
# With --window, a virtual display (Xvfb) for measuring the game in a window
# on a machine without one (scripts/measure.sh --window).
# With --tools, clang, clang-tidy and clang-format for CI (.ci/run).
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  ccache lld ninja-build  # faster rebuilds: compiles kept, a quicker linker and build tool (used when present)
  libsdl2-dev
  nlohmann-json3-dev libpng-dev zlib1g-dev
  libfast-float-dev libfmt-dev  # header-only: how numbers are read and printed in every build
  libgtest-dev libgmock-dev libbenchmark-dev
  libbox2d-dev  # the peer in bench/physics_vs_box2d.cpp only; the game never links it
)
if [[ "${1:-}" == "--package" ]]; then
  # The Debian package (scripts/package.sh): the manual page from --help,
  # the runtime dependencies and the checks of the package.
  PACKAGES+=(help2man dpkg-dev file lintian appstream desktop-file-utils zip)
fi
if [[ "${1:-}" == "--window" ]]; then
  PACKAGES+=(xvfb)
fi
if [[ "${1:-}" == "--tools" ]]; then
  # CI's other checks: clang (the clang build, the thread sanitizer and
  # libFuzzer), clang-tidy and clang-format.
  PACKAGES+=(clang libclang-rt-dev clang-tidy clang-format)
fi
if [[ "${1:-}" == "--web" ]]; then
  PACKAGES+=(emscripten chromium brotli)
  # Node and npm: any Node 18 or later will do (Debian's, or one already installed).
  command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
  command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
