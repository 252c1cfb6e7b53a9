#!/usr/bin/env bash
# The layer check passes a tree that follows the layout and names every include that crosses it.
set -euo pipefail
check="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/src/play" "$tmp/src/screens" "$tmp/src/core" "$tmp/src/engine/core"
echo '#include "core/game_events.h"' >"$tmp/src/play/game_manager.cpp"
echo '#include "engine/core/engine.h"' >"$tmp/src/core/game_events.h"
echo '#include <vector>' >"$tmp/src/engine/core/engine.h"
"$check" "$tmp/src" >/dev/null || { echo "FAIL: a tree that follows the layout was refused"; exit 1; }

echo '  #include "screens/intro_menu.h"' >>"$tmp/src/play/game_manager.cpp"
echo '#include "core/constant.h"' >>"$tmp/src/engine/core/engine.h"
set +e
out=$("$check" "$tmp/src" 2>&1)
rc=$?
set -e
[ "$rc" -eq 1 ] || { echo "FAIL: exit status $rc for two wrong includes"; exit 1; }
for want in "play/game_manager.cpp:2" "engine/core/engine.h:2"; do
  grep -q "$want" <<<"$out" || { echo "FAIL: '$want' not named in: $out"; exit 1; }
done
echo "ok"
