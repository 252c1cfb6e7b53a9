#!/usr/bin/env bash
# CPU of the windowed game on its idle intro beside the bare SDL2 program's window
# (bench/bare/bare_sdl2.cpp), on a virtual display with software GL, taken in turns so both
# see the same load. Needs Xvfb; not part of `make test` or `make bench`.
#
#   bench/idle_cpu.sh [BUILD_DIR] [ROUNDS] [SECONDS]
#
# Prints each run's share of one core (all threads, user + system) after a 3 s settle, then
# min / median / max of each and the ratio of the medians. The virtual display is numbered from
# VORLIX_BENCH_DISPLAY up (see virtual_display.sh).
set -euo pipefail
build=${1:-build/release}
rounds=${2:-5}
seconds=${3:-8}
game="$build/vorlix"
bare="$build/bench/bare_sdl2"
command -v Xvfb >/dev/null || { echo "idle_cpu.sh: Xvfb is not installed" >&2; exit 2; }

# shellcheck source=bench/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"
display=
start_display display
work=$(mktemp -d)
trap 'kill "${xvfbs[@]}" 2>/dev/null; rm -rf "$work"' EXIT
wait_for_displays "$display"

ticks=$(getconf CLK_TCK)
# The share of a core the command uses from 3 s after its start, for $seconds seconds.
cpu_of() {
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$@" >/dev/null 2>&1 &
  local pid=$! a b
  sleep 3
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $(((b - a) * 1000 / ticks / seconds))  # tenths of a percent
}

g=() b=()
for ((i = 1; i <= rounds; i++)); do
  g+=("$(cpu_of "$game" --prefs "$work/prefs$i.json")")
  b+=("$(cpu_of "$bare" --window)")
  printf 'round %d: game %d.%d %%, bare %d.%d %%\n' "$i" $((g[-1] / 10)) $((g[-1] % 10)) \
    $((b[-1] / 10)) $((b[-1] % 10))
done
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {
  printf "min %.1f  median %.1f  max %.1f", v[1] / 10, v[int((NR + 1) / 2)] / 10, v[NR] / 10}'; }
med() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "game: $(stats "${g[@]}") % of a core"
echo "bare: $(stats "${b[@]}") % of a core"
awk -v g="$(med "${g[@]}")" -v b="$(med "${b[@]}")" 'BEGIN {printf "ratio %.2f\n", g / b}'
echo "load: $(uptime)"
