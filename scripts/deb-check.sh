#!/usr/bin/env bash
# The Debian package as a player gets it: built by `make deb` (lintian clean), installed with
# apt-get, the installed game run headless for five seconds of the bot's play, its version and
# its desktop entry checked, and the package removed again. Installing needs root or sudo.
# A machine that already has the package installed is left alone: the check refuses to run.
#   usage: scripts/deb-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

fail() {
  echo "deb-check: $*" >&2
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  fail "installing the package needs root or sudo"
fi
if dpkg-query -W -f='${Status}' vorlix 2>/dev/null | grep -q 'install ok installed'; then
  fail "the vorlix package is already installed here; remove it first (apt-get remove vorlix)"
fi

make deb
debs=(build/deb/vorlix_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in build/deb, found: ${debs[*]}"
deb="$PWD/${debs[0]}"
version=$(dpkg-deb --field "$deb" Version)

tmp=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    echo "deb-check: removing the package"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vorlix >/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

echo "deb-check: installing $deb"
installed=1
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null

[ -x /usr/games/vorlix ] || fail "no /usr/games/vorlix after installing"
got=$(/usr/games/vorlix --version)
[ "$got" = "vorlix $version" ] || fail "/usr/games/vorlix --version says '$got', the package is $version"

echo "deb-check: five seconds of the bot's play in the installed game"
/usr/games/vorlix --headless --scene GamePlay --autoplay --seconds 5 --prefs "$tmp/prefs.json" \
  >"$tmp/run.log" 2>&1 || { cat "$tmp/run.log" >&2; fail "the installed game's headless run failed"; }
grep -q '"format"' "$tmp/prefs.json" 2>/dev/null || fail "the headless run saved no store at $tmp/prefs.json"

entry=/usr/share/applications/vorlix.desktop
[ -f "$entry" ] || fail "no desktop entry $entry"
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $out"
[ -z "$out" ] || fail "desktop-file-validate warns about $entry: $out"
grep -qx 'Exec=/usr/games/vorlix' "$entry" || fail "$entry does not run /usr/games/vorlix"

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vorlix >/dev/null
installed=0
[ ! -e /usr/games/vorlix ] || fail "/usr/games/vorlix is still there after removing the package"
echo "deb-check: ok, $(basename "$deb") built, installed, played, removed in $((SECONDS - start)) s"
