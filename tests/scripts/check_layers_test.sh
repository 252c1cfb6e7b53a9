#!/usr/bin/env bash
# The layer check passes a tree that follows the layout and names every include that crosses it.
set -euo pipefail
check="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/src/play" "$tmp/src/menu" "$tmp/src/save" "$tmp/src/engine/core" \
  "$tmp/src/engine/input" "$tmp/src/engine/ui"
echo '#include "save/progress.h"' >"$tmp/src/play/game_manager.cpp"
echo '#include "engine/core/engine.h"' >"$tmp/src/save/progress.h"
echo '#include <vector>' >"$tmp/src/engine/core/engine.h"
# The one platform header the input script may use.
echo '#include "engine/platform/application.h"' >"$tmp/src/engine/input/input_script.cpp"
echo '#include "engine/input/input_state.h"' >"$tmp/src/engine/ui/ui_event_system.cpp"
"$check" "$tmp/src" >/dev/null || { echo "FAIL: a tree that follows the layout was refused"; exit 1; }

echo '  #include "menu/main_menu_script.h"' >>"$tmp/src/play/game_manager.cpp"
echo '#include "base/constant.h"' >>"$tmp/src/engine/core/engine.h"
# The ground floor reaches none of the engine's other folders.
echo '#include "engine/input/input_state.h"' >>"$tmp/src/engine/core/engine.h"
echo '#include "engine/prefs/pref_store.h"' >>"$tmp/src/engine/core/engine.h"
echo '#include "engine/ui/rect_transform.h"' >"$tmp/src/engine/core/scene_object.h"
# input/'s exception is that one header, not its folder.
echo '#include "engine/platform/ad_network.h"' >>"$tmp/src/engine/input/input_script.cpp"
set +e
out=$("$check" "$tmp/src" 2>&1)
rc=$?
set -e
[ "$rc" -eq 1 ] || { echo "FAIL: exit status $rc for six wrong includes"; exit 1; }
for want in "play/game_manager.cpp:2" "engine/core/engine.h:2" "engine/core/engine.h:3" \
  "engine/core/engine.h:4" "engine/core/scene_object.h:1" "engine/input/input_script.cpp:2"; do
  grep -q "$want" <<<"$out" || { echo "FAIL: '$want' not named in: $out"; exit 1; }
done
[ "$(grep -c "check-layers:" <<<"$out")" -eq 6 ] ||
  { echo "FAIL: an allowed include was named: $out"; exit 1; }
echo "ok"
