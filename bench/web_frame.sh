#!/usr/bin/env bash
# The web build in Chromium while level 1 plays (bench/web_frame.js): the game's frame, the
# main thread's busy share, the tab's CPU (renderer and GPU process) and the frames within
# 20 ms at 4x CPU, beside the bare web floor's in the same run (bench/bare/bare_web.cpp,
# BARE_DIR, built by `make web`); the first frame cold and warm; and the desktop's drawn frame
# at the same level and size (bench_game, the headless software renderer). VORLIX_WEB_VIEW=WxH and VORLIX_WEB_SCALE=R set the page's size (412x915 at
# 2.625, a phone, unless told).
#   usage: bench/web_frame.sh DESKTOP_BUILD_DIR [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
desktop="${1:-build/release}"
seconds="${2:-10}"
export VORLIX_WEB_VIEW="${VORLIX_WEB_VIEW:-412x915}" VORLIX_WEB_SCALE="${VORLIX_WEB_SCALE:-2.625}"
npm_dir=build/web-test/npm
[ -d "$npm_dir/node_modules" ] || { echo "web_frame: run make web-test first (it installs playwright-core)" >&2; exit 1; }
# The desktop side at the same level and size: level 1 on the phone's game area, or (another
# page size) level 24 at 540x960.
desk_bench='BM_GamePlayFrameDrawn$'
desk_what='level 24, 540x960'
if [ "$VORLIX_WEB_VIEW@$VORLIX_WEB_SCALE" = "412x915@2.625" ]; then
  desk_bench='BM_GamePlayFrameDrawnPhone$'
  desk_what='level 1, 1081x1921, as the phone page'
fi
desk_us=$("$desktop/bench/bench_game" --benchmark_filter="$desk_bench" --benchmark_format=json \
  --benchmark_min_time=0.5 2>/dev/null | python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print(b["real_time"])')
web=$(NODE_PATH="$PWD/$npm_dir/node_modules" BARE_DIR="${BARE_DIR:-build/web-obj/bare}" \
  node bench/web_frame.js "${WEB_DIR:-build/web}" "$seconds")
python3 - "$desk_us" "$web" "$desk_what" <<'PY'
import json, sys
desk_ms = float(sys.argv[1]) / 1000
web = json.loads(sys.argv[2])
def line(name, m):
    frame = f"frame {m['frameMs']:.3f} ms ({m['frames']} frames), " if m.get("frameMs") else ""
    tab = m["rendererShare"] + m["gpuShare"]
    return (f"{name}: {frame}main thread busy {m['mainShare'] * 100:.0f} %, tab CPU {tab * 100:.0f} % "
            f"(renderer {m['rendererShare'] * 100:.0f} %, GPU process {m['gpuShare'] * 100:.0f} %), "
            f"at 4x CPU {m['within20'] * 100:.1f} % of frames within 20 ms")
g = web["game"]
print(f"web page {web['view']}, in Chromium (SwiftShader), level 1 in play:")
print("  " + line("game ", g))
if "floor" in web:
    f = web["floor"]
    print("  " + line("floor", f) + "  (bench/bare as a page: WebGL, same emscripten and SDL2)")
    ratio = (g["rendererShare"] + g["gpuShare"]) / max(f["rendererShare"] + f["gpuShare"], 1e-9)
    print(f"  tab CPU game / floor: {ratio:.2f}")
if "start" in web:
    s = web["start"]
    print(f"  first frame: {s['coldMs'] / 1000:.2f} s cold (1.6 Mbps, 150 ms, 4x CPU), "
          f"{s['warmMs'] / 1000:.2f} s warm ({'the worker' if s['warmFromWorker'] else 'no worker'})")
print(f"desktop drawn frame: {desk_ms:.3f} ms (bench_game, {sys.argv[3]}, software); "
      f"web frame / desktop frame: {g['frameMs'] / desk_ms:.2f}")
PY
