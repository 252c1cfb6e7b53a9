#!/usr/bin/env bash
# CPU of the windowed game on its still screens and in play, beside the bare SDL2 program's
# window (bench/bare/bare_sdl2.cpp), all running at the same time so that all see the same
# load, each on a virtual display of its own with software GL (composition on the CPU).
# Needs Xvfb (Debian: xvfb) and a release build; not part of `make test` or `make bench`.
#
#   bench/window_cpu.sh [BUILD_DIR] [ROUNDS] [SECONDS] [WARMUP]
#
# The game's runs (sound off, house ads off unless the case needs one):
#   menu     the main menu at rest (a name stored, not the first run)
#   final    the final panel, after the bot wins level 250 (started 5 s before the others)
#   play     the bot playing from level 24
#   splash   a first run: the splash, then the name entry at rest
#   intro    the game's intro screen at rest
#   standin  the menu under its interstitial, the house ad's stand-in screen at rest
# Each round starts them all with the bare program, waits WARMUP seconds (5), then reads
# /proc/PID/stat (user + system, all threads) and the main thread's over SECONDS (20).
# Each run has a virtual display of its own, numbered from VORLIX_BENCH_DISPLAY up (see
# virtual_display.sh). ROUNDS (5) rounds; per case, min / median / max of the ratio to the bare program's CPU, of
# the ratio of the main threads, and the main thread's share of the game's CPU; for play, the
# peak resident memory beside the bare program's.
set -euo pipefail
build=${1:-build/release}
rounds=${2:-5}
seconds=${3:-20}
warmup=${4:-5}
game="$build/vorlix"
bare="$build/bench/bare_sdl2"
command -v Xvfb >/dev/null || {
  echo "window_cpu.sh: Xvfb is not installed (apt-get install xvfb)" >&2
  exit 2
}
for f in "$game" "$bare"; do
  [[ -x $f ]] || { echo "window_cpu.sh: $f is not built (make build)" >&2; exit 2; }
done

cases=(menu final play splash intro standin)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}" "${xvfbs[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A store for a case: a name stored, the menu seen, three lives, sound off.
prefs() {  # FILE EXTRA-JSON
  printf '{"format": 1, "values": {"IsFirstTime": 1, "PlayerName": "BENCH", "Life": 3, "SOUND_ON": 0%s}}\n' \
    "$2" >"$1"
}
args_of() {  # CASE ROUND
  local p="$work/$1-$2.json"
  case $1 in
    menu) prefs "$p" "" && echo "--prefs $p --scene MainMenu --ads off" ;;
    final) prefs "$p" ', "LEVEL": 250, "LEVEL_PLAYED": 250' &&
      echo "--prefs $p --scene GamePlay --autoplay --ads off" ;;
    play) prefs "$p" ', "LEVEL": 24, "LEVEL_PLAYED": 24' &&
      echo "--prefs $p --scene GamePlay --autoplay --ads off" ;;
    splash) echo "--prefs $p --ads off" ;;
    intro) prefs "$p" "" && echo "--prefs $p --scene GamePlay --ads off" ;;
    standin) prefs "$p" "" && echo "--prefs $p --scene MainMenu" ;;
  esac
}

# shellcheck source=bench/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"
start() {  # VAR DISPLAY COMMAND...; VAR gets the pid
  local var=$1 d=$2
  shift 2
  DISPLAY=$d SDL_AUDIODRIVER=dummy "$@" >/dev/null 2>&1 &
  pids+=($!)
  printf -v "$var" '%s' $!
}
ticks() { awk '{print $14 + $15}' "$1"; }  # user + system clock ticks of a stat file

declare -A ratio main share
hwm_game=() hwm_bare=()
for ((r = 1; r <= rounds; r++)); do
  xvfbs=() pids=()
  declare -A d pid
  first_display
  for c in bare "${cases[@]}"; do start_display "d[$c]"; done
  wait_for_displays "${d[@]}"
  # shellcheck disable=SC2046
  start "pid[final]" "${d[final]}" "$game" $(args_of final "$r")
  sleep 5
  start "pid[bare]" "${d[bare]}" "$bare" --window
  for c in "${cases[@]}"; do
    # shellcheck disable=SC2046
    [[ $c == final ]] || start "pid[$c]" "${d[$c]}" "$game" $(args_of "$c" "$r")
  done
  sleep "$warmup"
  declare -A a am b bm
  for c in bare "${cases[@]}"; do
    p=${pid[$c]}
    [[ -d /proc/$p ]] || { echo "window_cpu.sh: the $c run ended early" >&2; exit 1; }
    a[$c]=$(ticks "/proc/$p/stat")
    am[$c]=$(ticks "/proc/$p/task/$p/stat")
  done
  sleep "$seconds"
  for c in bare "${cases[@]}"; do
    p=${pid[$c]}
    b[$c]=$(ticks "/proc/$p/stat")
    bm[$c]=$(ticks "/proc/$p/task/$p/stat")
  done
  hwm_game+=("$(awk '/VmHWM/ {print $2}' "/proc/${pid[play]}/status")")
  hwm_bare+=("$(awk '/VmHWM/ {print $2}' "/proc/${pid[bare]}/status")")
  for p in "${pids[@]}" "${xvfbs[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  bare_all=$((b[bare] - a[bare])) bare_main=$((bm[bare] - am[bare]))
  hz=$(getconf CLK_TCK)
  line="round $r: bare $(awk -v t=$bare_all -v s="$seconds" -v hz="$hz" 'BEGIN {printf "%.1f", 100 * t / hz / s}') % of a core"
  for c in "${cases[@]}"; do
    all=$((b[$c] - a[$c])) m=$((bm[$c] - am[$c]))
    ratio[$c]+="$(awk -v g=$all -v b=$bare_all 'BEGIN {printf "%.3f", b ? g / b : 0}') "
    main[$c]+="$(awk -v g=$m -v b=$bare_main 'BEGIN {printf "%.3f", b ? g / b : 0}') "
    share[$c]+="$(awk -v m=$m -v g=$all 'BEGIN {printf "%.3f", g ? m / g : 0}') "
    line+=", $c $(awk -v t=$all -v s="$seconds" -v hz="$hz" 'BEGIN {printf "%.1f", 100 * t / hz / s}')"
  done
  echo "$line"
  unset a am b bm d pid
done

stats() {  # numbers -> "min a  median b  max c"
  printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {
    printf "%.2f / %.2f / %.2f", v[1], v[int((NR + 1) / 2)], v[NR]}'
}
printf '%-8s %-26s %-26s %s\n' case "CPU / bare (min/med/max)" "main thread / bare main" \
  "main thread's share"
for c in "${cases[@]}"; do
  # shellcheck disable=SC2086
  printf '%-8s %-26s %-26s %s\n' "$c" "$(stats ${ratio[$c]})" "$(stats ${main[$c]})" \
    "$(stats ${share[$c]})"
done
extra=()
for i in "${!hwm_game[@]}"; do extra+=($(((hwm_game[i] - hwm_bare[i]) / 1024))); done
echo "peak memory of play over the bare program's: $(stats "${extra[@]}") MiB (min/med/max)"
echo "load: $(uptime)"
