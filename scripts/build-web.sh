#!/usr/bin/env bash
# Builds the browser version of Kestrin into build-web/: the page
# (index.html, page.js), the program (kestrin.js, kestrin.wasm) and the
# content packed with it (kestrin.data). Installs what is missing first.
# Serve it with scripts/serve-web.sh. Jobs: -jN, else $KESTRIN_JOBS, else 4
# (WebAssembly compiles are heavy).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${KESTRIN_JOBS:-4}
for arg in "$@"; do
  case "$arg" in
    -j[0-9]*) jobs=${arg#-j} ;;
    *) echo "build-web.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh --web
# Debian's emscripten runs its JavaScript tools with the Node modules that
# Debian installs (acorn and friends); nothing is downloaded.
export NODE_PATH=/usr/share/nodejs
# Its ready-made system libraries live in a cache folder; keep a copy of our
# own when Debian's cannot be written (a user who is not root), since the
# first build adds the variants it needs.
if [[ ! -w /usr/share/emscripten/cache ]]; then
  export EM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/kestrin-emscripten"
  [[ -d "$EM_CACHE" ]] || cp -r /usr/share/emscripten/cache "$EM_CACHE"
fi
launcher=()
# ccache keeps compiles between builds and checkouts (paths below this one
# count as the same).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

emcmake cmake -S . -B build-wasm -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-wasm -j "$jobs"
mkdir -p build-web
cp web/index.html web/page.js build-wasm/kestrin.js build-wasm/kestrin.wasm build-wasm/kestrin.data build-web/
echo "build-web.sh: the page is in build-web/; scripts/serve-web.sh serves it"
