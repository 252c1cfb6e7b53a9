#!/usr/bin/env bash
# Installs the Debian packages Vorlix builds and runs on, only those that are missing.
# Safe to run again: with everything present it prints one line and changes nothing.
#   usage: scripts/install-deps.sh [--fuzz] [--board] [--deb] [--web]
#   --fuzz   also clang and its libFuzzer runtime, for `make fuzz` only
#   --board  also Redis and Node with npm, for the board server in server/ only
#   --deb    also the Debian packaging tools, for `make deb` only
#   --web    also emscripten, Chromium, Node and what fetching Debian's source packages needs,
#            for `make web` and `make web-test` only (the libraries the web build links are
#            built from those source packages by scripts/build-web-deps.sh)
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libfontconfig-dev fonts-dejavu-core libcurl4-openssl-dev
  libbox2d-dev libglm-dev libfmt-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils
)
for option in "$@"; do
  case "$option" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --board)
      packages+=(redis-server nodejs)
      # A Node package from elsewhere may bring its own npm; Debian's is a package of its own.
      command -v npm >/dev/null 2>&1 || packages+=(npm)
      ;;
    # dpkg-shlibdeps (dpkg-dev) and file find the package's dependencies from its libraries.
    --deb) packages+=(dpkg-dev file lintian appstream desktop-file-utils) ;;
    --web)
      packages+=(emscripten chromium dpkg-dev python3-fonttools brotli)
      # Node may come from elsewhere than Debian; npm then comes with it.
      command -v node >/dev/null 2>&1 || packages+=(nodejs)
      command -v npm >/dev/null 2>&1 || packages+=(npm)
      ;;
    *)
      echo "install-deps: unknown option '$option' (usage: install-deps.sh [--fuzz] [--board] [--deb] [--web])" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: missing ${missing[*]}, and neither root nor sudo is available to install them" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
