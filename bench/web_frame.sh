#!/usr/bin/env bash
# The web build in Chromium while level 1 plays (bench/web_frame.js): the game's frame, the
# main thread's busy share and the CPU of the tab's renderer and of the GPU process, beside
# the desktop's drawn frame (bench_game's BM_GamePlayFrameDrawn, the headless software renderer
# at 540x960). VORLIX_WEB_VIEW=WxH and VORLIX_WEB_SCALE=R set the page's size (412x915 at
# 2.625: a phone).
#   usage: bench/web_frame.sh DESKTOP_BUILD_DIR [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
desktop="${1:-build/release}"
seconds="${2:-10}"
npm_dir=build/web-test/npm
[ -d "$npm_dir/node_modules" ] || { echo "web_frame: run make web-test first (it installs playwright-core)" >&2; exit 1; }
desk_us=$("$desktop/bench/bench_game" --benchmark_filter='BM_GamePlayFrameDrawn$' --benchmark_format=json \
  --benchmark_min_time=0.5 2>/dev/null | python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print(b["real_time"])')
web=$(NODE_PATH="$PWD/$npm_dir/node_modules" node bench/web_frame.js "${WEB_DIR:-build/web}" "$seconds")
python3 - "$desk_us" "$web" <<'PY'
import json, sys
desk_ms = float(sys.argv[1]) / 1000
web = json.loads(sys.argv[2])
g = web["game"]
print(f"desktop drawn frame: {desk_ms:.3f} ms (bench_game, level 24, 540x960, software)")
print(f"web, {web['view']}, level 1 in play: frame {g['frameMs']:.3f} ms ({g['frames']} frames), "
      f"main thread busy {g['mainShare'] * 100:.0f} %, renderer {g['rendererShare'] * 100:.0f} %, "
      f"GPU process {g['gpuShare'] * 100:.0f} % of a core")
print(f"ratio web frame / desktop frame: {g['frameMs'] / desk_ms:.2f}")
PY
