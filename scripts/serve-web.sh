#!/usr/bin/env bash
# Serves Kestrin's web release folder (build-release/web/, which
# scripts/release-web.sh writes) as a static host would: each file's content
# type and caching from the folder's _headers note, and its brotli or gzip
# copy when the browser accepts it (scripts/serve_web.py). What it serves is
# what ships, and what the page tests play.
# Usage: scripts/serve-web.sh [PORT] [--lan] [--dir DIR]   (port 8080 by default)
# It listens on 127.0.0.1 only: open http://127.0.0.1:PORT/ on this machine.
# With --lan it listens on every address of this machine instead, so a
# phone on the same network can open http://THIS-MACHINE'S-ADDRESS:PORT/
# (a phone installs the page and plays it offline only from https or
# localhost: publish the release on a host for that).
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
bind=127.0.0.1
dir=build-release/web
while (($#)); do
  case "$1" in
    --lan) bind=0.0.0.0 ;;
    --dir) dir=${2:?--dir needs a folder}; shift ;;
    [0-9]*) port=$1 ;;
    *) echo "serve-web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[[ -f "$dir/index.html" ]] || {
  echo "serve-web.sh: no release in $dir/ yet; run scripts/release-web.sh first" >&2
  exit 2
}

echo "Kestrin: http://127.0.0.1:$port/ (Ctrl+C stops it)"
if [[ "$bind" == 127.0.0.1 ]]; then
  echo "To play on a phone on the same network, run: scripts/serve-web.sh $port --lan"
  echo "and open http://<this machine's address>:$port/ on the phone."
else
  addresses=$(hostname -I 2>/dev/null || true)
  for a in $addresses; do
    [[ "$a" == *:* ]] || echo "On a phone on the same network: http://$a:$port/"
  done
  echo "(Anyone on this network can reach it while it runs.)"
fi
exec python3 scripts/serve_web.py "$dir" --port "$port" --bind "$bind"
