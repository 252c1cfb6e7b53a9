#!/usr/bin/env bash
# Serves build/web on 127.0.0.1 and prints the address (Ctrl+C stops it).
#   usage: scripts/serve-web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/../build/web"
port="${1:-8080}"
echo "play-web: open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1
