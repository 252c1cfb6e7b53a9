# Sourced by the web build's scripts: the emscripten settings that let Debian's emscripten
# work offline, and where the libraries built for the web are kept.
#   VORLIX_WEB_DEPS  the prefix of the libraries built from Debian's source packages, one per
#                    set of their Debian versions and emscripten's (outside the clone, so that
#                    a clean build or a fresh clone reuses it)
#   EM_CACHE         a writable copy of emscripten's prebuilt system libraries
# Override the root with VORLIX_WEB_DEPS_ROOT.

vorlix_web_root="${VORLIX_WEB_DEPS_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlix-web-deps}"

# The binary packages' candidate versions name the source packages' versions; the recipe's
# number names how scripts/build-web-deps.sh builds them (raised with each change there that
# changes the libraries: 2, FreeType's TrueType modules only).
vorlix_web_versions() {
  local p
  for p in emscripten libsdl2-dev libsdl2-ttf-dev libfreetype-dev libsdl2-image-dev libbox2d-dev; do
    printf '%s=%s\n' "$p" "$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: *//p')"
  done
  printf 'recipe=2\n'
}

vorlix_web_key="$(vorlix_web_versions | sha256sum | cut -c1-16)"
export VORLIX_WEB_DEPS="$vorlix_web_root/$vorlix_web_key"
emscripten_version="$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo none)"
export EM_CACHE="$vorlix_web_root/emcache-${emscripten_version//[^A-Za-z0-9.+-]/_}"
# Empty, not 0: emscripten reads any non-empty value as true.
export EM_FROZEN_CACHE=
# emscripten's tools find their node modules (acorn) in Debian's folder, whichever node runs.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
