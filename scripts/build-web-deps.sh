#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, freetype, SDL2_ttf, SDL2_image, Box2D) for
# WebAssembly from Debian's source packages, as static libraries in $VORLIX_WEB_DEPS (see
# scripts/web-env.sh). Built once per machine: with the prefix complete for the current Debian
# versions it prints one line and does nothing. The header-only libraries (glm, fmt,
# nlohmann-json, CLI11) are copied from Debian's packages into the same prefix.
#   usage: scripts/build-web-deps.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/web-env.sh
jobs="${1:-$(nproc 2>/dev/null || echo 2)}"
prefix="$VORLIX_WEB_DEPS"

if [ -f "$prefix/.complete" ]; then
  echo "build-web-deps: the web libraries are in $prefix"
  exit 0
fi

# One build at a time on a machine; a second waits, then finds the libraries there.
mkdir -p "$(dirname "$prefix")"
exec 9>"$(dirname "$prefix")/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "build-web-deps: the web libraries are in $prefix"
  exit 0
fi

say() { echo "build-web-deps: $*"; }
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "build-web-deps: '$*' needs root or sudo" >&2
    exit 1
  fi
}

# A writable copy of emscripten's cache: Debian ships it frozen, and the build needs to lock it.
if [ ! -f "$EM_CACHE/.copied" ]; then
  say "copying emscripten's system libraries to $EM_CACHE"
  rm -rf "$EM_CACHE" "$EM_CACHE.part"
  mkdir -p "$(dirname "$EM_CACHE")"
  cp -a --reflink=auto /usr/share/emscripten/cache "$EM_CACHE.part"
  mv "$EM_CACHE.part" "$EM_CACHE"
  touch "$EM_CACHE/.copied"
fi

# apt-get source needs the deb-src twin of each configured Debian entry.
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
  src_list=/etc/apt/sources.list.d/vorlix-deb-src.sources
  say "adding Debian's source entries in $src_list"
  tmp="$(mktemp)"
  for f in /etc/apt/sources.list.d/*.sources; do
    grep -q 'debian' "$f" || continue
    sed -n '/^Types:/,$p' "$f" | sed 's/^Types:.*/Types: deb-src/'
    echo
  done >"$tmp"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\(.*debian.*\)$/deb-src \1\2/p' /etc/apt/sources.list >"$tmp.list"
  fi
  [ -s "$tmp" ] && as_root install -m 644 "$tmp" "$src_list"
  [ -s "$tmp.list" ] && as_root install -m 644 "$tmp.list" "${src_list%.sources}.list"
  rm -f "$tmp" "$tmp.list"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include"
say "building into $prefix ($jobs jobs; SDL2's configure takes minutes)"
start=$SECONDS

fetch() { # source package → its unpacked folder
  (cd "$work" && apt-get source -qq "$1" >/dev/null 2>&1) || {
    echo "build-web-deps: apt-get source $1 failed" >&2
    exit 1
  }
  find "$work" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -1
}

build() { # name source-folder cmake-options...
  local name="$1" dir="$2"
  shift 2
  say "$name ($((SECONDS - start)) s)"
  emcmake cmake -S "$dir" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log" >&2; exit 1; }
}

# The host's pkg-config folders stay out (its fontconfig and the like are not for wasm).
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"

build sdl2 "$(fetch libsdl2 libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# FreeType with the modules a TrueType face needs and no others (its CMake build registers
# what include/freetype/config/ftmodule.h lists): the drivers of the other font formats, their
# hinters and the auto-hinter are most of its code in the page's download, and the bundled
# faces are hinted TrueType, drawn by the TrueType driver's own hinting (SDL_ttf's normal
# hinting never asks for the auto-hinter there).
freetype_src="$(fetch freetype freetype)"
cat >"$freetype_src/include/freetype/config/ftmodule.h" <<'MODULES'
/* The TrueType modules only (scripts/build-web-deps.sh). */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
build freetype "$freetype_src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_ttf "$(fetch libsdl2-ttf libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
build sdl2_image "$(fetch libsdl2-image libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF
build box2d "$(fetch box2d box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF

say "header-only libraries"
cp -a /usr/include/glm /usr/include/nlohmann /usr/include/CLI /usr/include/fmt "$prefix/include/"

vorlix_web_versions >"$prefix/versions"
rm -rf "$work"
touch "$prefix/.complete"
say "done in $((SECONDS - start)) s"
