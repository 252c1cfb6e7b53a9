#!/usr/bin/env bash
# Builds the web page into build/web (index.html, index.js, index.wasm, index.data; the
# manifest, its icons and the service worker, the names hashed and each file compressed:
# scripts/web-app-files.sh), the node form of the level table
# (build/web-obj/vorlix_levels_node.js) and the bare SDL2 page the web benchmark compares
# with (build/web-obj/bare). The libraries come from
# scripts/build-web-deps.sh, built once per machine; this builds only the game and its page.
# The icons are drawn by the desktop build's vorlix-icon (in DESKTOP_BUILD_DIR, configured
# as `make` configures it when it is not yet).
#   usage: scripts/web-build.sh [JOBS [DESKTOP_BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc 2>/dev/null || echo 2)}"
desktop="${2:-build/release}"
scripts/install-deps.sh --web
scripts/build-web-deps.sh "$jobs"
. scripts/web-env.sh
obj=build/web-obj
# Libraries of other Debian versions: the configuration found theirs, so it starts over.
if [ -f "$obj/CMakeCache.txt" ] &&
  ! grep -qxF "VORLIX_WEB_DEPS:UNINITIALIZED=$VORLIX_WEB_DEPS" "$obj/CMakeCache.txt"; then
  rm -rf "$obj"
fi
# Warnings are errors here as on the desktop (configured each time, as make build does).
emcmake cmake -S . -B "$obj" -DCMAKE_BUILD_TYPE=Release -DVORLIX_WERROR=ON \
  -DVORLIX_WEB_DEPS="$VORLIX_WEB_DEPS" >/dev/null
cmake --build "$obj" -j "$jobs" --target vorlix_page vorlix_levels_node bare_web

# The icon tool is a desktop program: built outside emscripten's settings.
(
  unset EM_CACHE EM_FROZEN_CACHE
  if [ ! -f "$desktop/CMakeCache.txt" ]; then
    cmake -S . -B "$desktop" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_WERROR=ON >/dev/null
  fi
  cmake --build "$desktop" -j "$jobs" --target vorlix-icon
)

# The page's files are put together beside the folder and moved in at once, so that the
# folder never holds files of two builds.
rm -rf build/web.new
mkdir -p build/web.new
for f in index.html index.js index.wasm index.data; do
  cp -p "$obj/page/$f" build/web.new/
done
scripts/web-app-files.sh build/web.new "$desktop/vorlix-icon"
rm -rf build/web.old
if [ -d build/web ]; then mv build/web build/web.old; fi
mv build/web.new build/web
rm -rf build/web.old
echo "web-build: the page is in build/web"
