#!/usr/bin/env bash
# Makes Kestrin's web release for any static host: builds the browser version
# (scripts/build-web.sh) and the icon tool (build/kestrin_icons), then writes
#   build-release/web/                     the folder to upload as it is
#   build-release/kestrin-web-VERSION.zip  the same folder, zipped
# with hashed file names, gzip and brotli copies, the web app manifest, the
# service worker and a _headers note of what a host must send
# (scripts/release_web.py says more). scripts/serve-web.sh serves the folder.
# The version is the project's (CMakeLists.txt). Jobs: -jN as for build-web.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-web.sh "$@" >/dev/null
command -v brotli >/dev/null || { echo "release-web.sh: no brotli: run scripts/install-deps.sh --web" >&2; exit 2; }
jobs=${KESTRIN_JOBS:-4}
for arg in "$@"; do [[ "$arg" == -j[0-9]* ]] && jobs=${arg#-j}; done
# The icon tool is a small native program; build it in the native build.
if [[ ! -f build/CMakeCache.txt ]]; then cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null; fi
cmake --build build --target kestrin_icons -j "$jobs" >/dev/null

version=$(sed -n 's/^project(kestrin VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || version=0.0.0
python3 scripts/release_web.py --site build-web --web web --icon-tool build/kestrin_icons \
  --content content --version "$version" --out build-release
