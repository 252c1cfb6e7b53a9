#!/usr/bin/env bash
# Fails when an #include crosses the arrows of the layout: app -> scenes -> game folders ->
# engine, and inside each the rules below. Run by `make test` (a CTest case).
#   usage: scripts/check-layers.sh [SRC_DIR]   (default: the src/ beside this script)
set -euo pipefail

src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
if [ ! -d "$src" ]; then
  echo "check-layers: no such folder: $src" >&2
  exit 2
fi

# Each rule: a folder under src/, then the include prefixes it must not use, then why, and
# optionally the includes under those prefixes that it may use all the same.
rules=(
  "engine|base/ save/ dialogs/ audio/ ads/ share/ services/ online/ splash/ play/ menu/ scenes/ app/|the engine includes no game code"
  "engine/geometry|engine/core/ engine/input/ engine/prefs/ engine/platform/ engine/tween/ engine/physics/ engine/render/ engine/ui/ engine/audio/ engine/backend/|geometry/ is plain maths below every engine folder"
  "engine/os|engine/core/ engine/geometry/ engine/input/ engine/prefs/ engine/platform/ engine/tween/ engine/physics/ engine/render/ engine/ui/ engine/audio/ engine/backend/|os/ is what differs per operating system, below every engine folder|engine/core/result.h"
  "engine/core|engine/input/ engine/prefs/ engine/platform/ engine/tween/ engine/physics/ engine/render/ engine/ui/ engine/audio/ engine/backend/|core/ is the ground floor: the folders above reach the engine through its forward declarations and systems"
  "engine/input|engine/prefs/ engine/platform/ engine/tween/ engine/physics/ engine/render/ engine/ui/ engine/audio/ engine/backend/|input/ builds on core/ and the application services only|engine/platform/application.h"
  "engine/prefs|engine/input/ engine/platform/ engine/tween/ engine/physics/ engine/render/ engine/ui/ engine/audio/ engine/backend/|prefs/ builds on os/ and core/ only"
  "engine/render|engine/backend/ engine/ui/|render/ is below backend/ and beside ui/"
  "engine/ui|engine/backend/ engine/render/|ui/ is below backend/ and beside render/"
  "engine/audio|engine/backend/|only the runners and the backend itself know the SDL backend"
  "engine/tween|engine/backend/|only the runners and the backend itself know the SDL backend"
  "engine/physics|engine/backend/|only the runners and the backend itself know the SDL backend"
  "engine/platform|engine/backend/|only the runners and the backend itself know the SDL backend"
  "save|base/ dialogs/ audio/ ads/ share/ services/ online/ splash/ play/ menu/ scenes/ app/|save/ (the saved progress and its keys) is the lowest game folder"
  "base|dialogs/ audio/ ads/ share/ services/ online/ splash/ play/ menu/ scenes/ app/|base/ (the game components' base, the palette, the scenes' names, the settings) builds on save/ only"
  "dialogs|base/ audio/ ads/ share/ services/ online/ splash/ play/ menu/ scenes/ app/|dialogs/ builds on the engine only"
  "audio|dialogs/ ads/ share/ services/ online/ splash/ play/ menu/ scenes/ app/|audio/ builds on base/ and save/ only"
  "ads|save/ dialogs/ audio/ share/ services/ online/ splash/ play/ menu/ scenes/ app/|ads/ builds on base/ only"
  "share|save/ dialogs/ audio/ ads/ services/ online/ splash/ play/ menu/ scenes/ app/|share/ builds on base/ only"
  "services|base/ audio/ ads/ share/ online/ splash/ play/ menu/ scenes/ app/|services/ builds on dialogs/ and save/ only"
  "online|base/ dialogs/ audio/ ads/ share/ services/ splash/ play/ menu/ scenes/ app/|online/ (the board client) builds on save/ only"
  "splash|audio/ ads/ share/ services/ online/ play/ menu/ scenes/ app/|splash/ (the splash and the name entry) does not know the other screens"
  "play|share/ services/ online/ splash/ menu/ scenes/ app/|play/ (the level in play) does not know the other screens: they meet through the events of base/game_session.h"
  "menu|audio/ share/ online/ splash/ play/ scenes/ app/|menu/ does not know the level in play"
  "scenes|app/|nothing below app/ includes it"
)

status=0
for rule in "${rules[@]}"; do
  IFS='|' read -r folder denied why allowed <<<"$rule"
  [ -d "$src/$folder" ] || continue
  for prefix in $denied; do
    # Quoted includes only; system headers (<...>) are never ours.
    hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"${prefix}" \
      "$src/$folder" || true)
    for ok in $allowed; do
      hits=$(grep -vE "#[[:space:]]*include[[:space:]]+\"${ok}\"" <<<"$hits" || true)
    done
    if [ -n "$hits" ]; then
      while IFS= read -r hit; do
        echo "check-layers: ${hit#"$src"/}: ${folder}/ may not include ${prefix} (${why})" >&2
      done <<<"$hits"
      status=1
    fi
  done
done

if [ "$status" -eq 0 ]; then
  echo "check-layers: every include follows the layout"
fi
exit "$status"
