#!/usr/bin/env bash
# Makes what a player installs: the Debian package (build-package/kestrin_VERSION_ARCH.deb,
# checked with lintian) and, with --web too, the browser release (scripts/release-web.sh).
# Usage: scripts/package.sh [--web] [-jN]. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
web=0
jobs=${KESTRIN_JOBS:-$(nproc 2>/dev/null || echo 2)}
for arg in "$@"; do
  case "$arg" in
    --web) web=1 ;;
    -j[0-9]*) jobs=${arg#-j} ;;
    *) echo "package.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh
scripts/install-deps.sh --package

dir=build-package
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TESTS=OFF -DKESTRIN_PACKAGE=ON \
  -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
  "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro,-z,now" >/dev/null
cmake --build "$dir" -j "$jobs"
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/kestrin_*.deb)
# Errors fail the package; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "package.sh: $deb"
if ((web)); then
  scripts/release-web.sh
fi
