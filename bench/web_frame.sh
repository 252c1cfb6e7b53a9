#!/usr/bin/env bash
# The web build's frame in Chromium beside the desktop's drawn frame (bench_game's
# BM_GamePlayFrameDrawn, the headless software renderer at 540x960), as a ratio.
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
print(f"desktop drawn frame: {desk_ms:.3f} ms (bench_game, level 24, 540x960, software)")
print(f"web frame in Chromium: {web['meanMs']:.3f} ms (mean of {web['frames']} frames of level 1 in play, 540x960)")
print(f"ratio web / desktop: {web['meanMs'] / desk_ms:.2f}")
PY
