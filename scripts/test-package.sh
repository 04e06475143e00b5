#!/usr/bin/env bash
# CI's check of the Debian package: builds it (scripts/package.sh, lintian
# included), unpacks it into a temporary root and plays from the unpacked
# paths as an installed game does, with no --content: the program must find
# its content from its own place.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/package.sh "$@"
deb=$(ls build-package/kestrin_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
game="$root/usr/games/kestrin"
for f in usr/games/kestrin usr/share/games/kestrin/content/scenes/build.json \
         usr/share/applications/games.kestrin.Kestrin.desktop usr/share/icons/hicolor/256x256/apps/kestrin.png \
         usr/share/metainfo/games.kestrin.Kestrin.metainfo.xml usr/share/man/man6/kestrin.6.gz \
         usr/share/doc/kestrin/copyright; do
  [[ -e "$root/$f" ]] || { echo "test-package.sh: the package has no /$f" >&2; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/games.kestrin.Kestrin.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/games.kestrin.Kestrin.metainfo.xml"
version=$(sed -n 's/^project(kestrin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ "$("$game" --version)" == "kestrin $version" ]] || { echo "test-package.sh: --version is not $version" >&2; exit 1; }
# From a folder with no content of its own, so only the package's can be found.
cd "$root"
"$game" --validate
data=$(mktemp -d)
SDL_AUDIODRIVER=dummy "$game" --headless --scene Game --frames 600 --seed 1 --data-dir "$data" --dump "$data/d.json" \
  >"$data/log.txt" 2>&1 || { cat "$data/log.txt" >&2; exit 1; }
grep -q '"frame": 600' "$data/d.json" || { echo "test-package.sh: the unpacked game did not play 600 frames" >&2; exit 1; }
rm -rf "$data"
echo "test-package.sh: $deb unpacks and plays"
