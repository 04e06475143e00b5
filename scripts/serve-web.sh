#!/usr/bin/env bash
# Serves build-web/ (scripts/build-web.sh makes it) for playing in a browser.
# Usage: scripts/serve-web.sh [PORT] [--lan]   (port 8080 by default)
# It listens on 127.0.0.1 only: open http://127.0.0.1:PORT/ on this machine.
# With --lan it listens on every address of this machine instead, so a
# phone on the same network can open http://THIS-MACHINE'S-ADDRESS:PORT/.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
bind=127.0.0.1
for arg in "$@"; do
  case "$arg" in
    --lan) bind=0.0.0.0 ;;
    [0-9]*) port=$arg ;;
    *) echo "serve-web.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
[[ -f build-web/index.html && -f build-web/kestrin.wasm ]] || {
  echo "serve-web.sh: no build-web/ yet; run scripts/build-web.sh first" >&2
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
exec python3 -m http.server "$port" --bind "$bind" --directory build-web
