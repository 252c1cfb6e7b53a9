#!/usr/bin/env bash
# Serves build/web on 127.0.0.1 as a site serves it (scripts/web-server/web_server.js: each
# file's .br or .gz by the browser's Accept-Encoding, immutable cache headers for the files
# named after their content, no-cache for the page and its worker) and prints the address
# (Ctrl+C stops it). Its npm packages come from `make web-server-deps`.
#   usage: scripts/serve-web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
exec node scripts/web-server/web_server.js build/web "$port" 127.0.0.1
