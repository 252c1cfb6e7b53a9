#!/usr/bin/env bash
# Makes the web page an app a phone can install and play offline: writes into the page's
# folder the icons (drawn by the desktop build's vorlix-icon, so they are the window's picture),
# the manifest, and the service worker with the build's version and the hash of every file it
# keeps. The version is a hash of those files: any change to the build is a new version.
#   usage: scripts/web-app-files.sh PAGE_FOLDER VORLIX_ICON
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: web-app-files.sh PAGE_FOLDER VORLIX_ICON}"
icon="${2:?usage: web-app-files.sh PAGE_FOLDER VORLIX_ICON}"
web=src/app/web

for size in 192 512; do
  "$icon" "$size" "$out/icon-$size.png"
  "$icon" --maskable "$size" "$out/icon-maskable-$size.png"
done
cp "$web/manifest.webmanifest" "$out/manifest.webmanifest"

# Every file the page needs; the worker itself is the browser's to keep.
files=(index.html index.js index.wasm index.data manifest.webmanifest
       icon-192.png icon-512.png icon-maskable-192.png icon-maskable-512.png)
sums=""
entries=""
for f in "${files[@]}"; do
  [ -f "$out/$f" ] || { echo "web-app-files: $out/$f is missing" >&2; exit 1; }
  sum="$(sha256sum "$out/$f" | cut -d' ' -f1)"
  sums+="$f $sum"$'\n'
  entries+="${entries:+,}"$'\n'"  {\"name\": \"$f\", \"sha256\": \"$sum\"}"
done
version="$(printf '%s' "$sums" | sha256sum | cut -c1-16)"
list="[$entries"$'\n'"]"

# The template's two marks, replaced whole (the list spans lines).
worker="$(cat "$web/service_worker.js")"
worker="${worker//@VORLIX_VERSION@/$version}"
worker="${worker//@VORLIX_FILES@/$list}"
printf '%s\n' "$worker" >"$out/sw.js.tmp"
mv "$out/sw.js.tmp" "$out/sw.js"
echo "web-app-files: build $version, ${#files[@]} files kept offline"
