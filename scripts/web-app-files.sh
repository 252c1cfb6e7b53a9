#!/usr/bin/env bash
# Makes the web page an app a phone can install and play offline and a site a server can send
# as it is: writes into the page's folder the icons (drawn by the desktop build's vorlix-icon,
# so they are the window's picture), the manifest, and the service worker with the build's
# version and the hash of every file it keeps; names every file but the page and the worker
# after its content; and compresses each (.br, .gz). The version is a hash of those files:
# any change to the build is a new version.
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

# Every file but the page and its worker is named after its content ("index.0123456789.wasm"):
# a browser may keep it for good (served immutable) and a new build never meets an old file
# under its name. The manifest is told its icons' names, the page every name (its table of
# files, with the sizes that its loading bar counts against).
hashed() {
  local f="$1" sum
  sum="$(sha256sum "$out/$f" | cut -c1-10)"
  printf '%s.%s.%s' "${f%.*}" "$sum" "${f##*.}"
}
declare -A named
icons=(icon-192.png icon-512.png icon-maskable-192.png icon-maskable-512.png)
for f in "${icons[@]}" index.js index.wasm index.data; do
  [ -f "$out/$f" ] || { echo "web-app-files: $out/$f is missing" >&2; exit 1; }
  named[$f]="$(hashed "$f")"
  mv "$out/$f" "$out/${named[$f]}"
done
for f in "${icons[@]}"; do
  sed -i "s/\"$f\"/\"${named[$f]}\"/" "$out/manifest.webmanifest"
done
named[manifest.webmanifest]="$(hashed manifest.webmanifest)"
mv "$out/manifest.webmanifest" "$out/${named[manifest.webmanifest]}"

table="{\"index.wasm\": {\"name\": \"${named[index.wasm]}\", \"size\": $(stat -c %s "$out/${named[index.wasm]}")}, \"index.data\": {\"name\": \"${named[index.data]}\", \"size\": $(stat -c %s "$out/${named[index.data]}")}}"
page="$(cat "$out/index.html")"
page="${page//\/\*@VORLIX_FILES@\*\/\{\}/$table}"
page="${page//src=\"index.js\"/src=\"${named[index.js]}\"}"
page="${page//href=\"manifest.webmanifest\"/href=\"${named[manifest.webmanifest]}\"}"
page="${page//icon-192.png/${named[icon-192.png]}}"
printf '%s\n' "$page" >"$out/index.html.tmp"
mv "$out/index.html.tmp" "$out/index.html"
grep -qF "${named[index.wasm]}" "$out/index.html" || { echo "web-app-files: the page has no table of its files" >&2; exit 1; }

# Every file the page needs; the worker itself is the browser's to keep.
files=(index.html)
for f in index.js index.wasm index.data manifest.webmanifest "${icons[@]}"; do files+=("${named[$f]}"); done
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

# Each file also compressed beside itself (FILE.br, FILE.gz), for a server that sends them
# by the browser's Accept-Encoding (scripts/web-server, or nginx: see the README).
raw=0
brotli_total=0
for f in "${files[@]}" sw.js; do
  brotli -q 11 -f -k "$out/$f"
  gzip -9 -n -f -k "$out/$f"
  raw=$((raw + $(stat -c %s "$out/$f")))
  brotli_total=$((brotli_total + $(stat -c %s "$out/$f.br")))
done
echo "web-app-files: build $version, ${#files[@]} files kept offline, $((raw / 1024)) KB, $((brotli_total / 1024)) KB under brotli"
