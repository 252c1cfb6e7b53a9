# shellcheck shell=bash
# Virtual displays for the windowed benchmarks (sourced by window_cpu.sh and idle_cpu.sh).
#
# Display numbers are taken from VORLIX_BENCH_DISPLAY up (default: a random one from 200), so
# that runs sharing a machine can keep to ranges of their own; a number another X server holds
# (its lock file names a live process) is passed over.
#
#   first_display             resets the search to its start (each round may reuse numbers)
#   start_display VAR         starts Xvfb on the next free number; VAR gets ":N", and the
#                             server's pid is appended to the array xvfbs
#   wait_for_displays ":N"... waits (up to 5 s) until each server has made its socket

display_base=${VORLIX_BENCH_DISPLAY:-$((200 + RANDOM % 300))}
next_display=$display_base
xvfbs=()

first_display() { next_display=$display_base; }

display_held() {  # N
  local lock="/tmp/.X$1-lock" pid
  [[ -e $lock ]] || return 1
  pid=$(tr -dc '0-9' <"$lock" 2>/dev/null || true)
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null
}

start_display() {  # VAR
  while display_held "$next_display"; do next_display=$((next_display + 1)); done
  local n=$next_display
  next_display=$((next_display + 1))
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfbs+=($!)
  printf -v "$1" ':%s' "$n"
}

wait_for_displays() {  # ":N"...
  local d tries
  for d in "$@"; do
    for ((tries = 0; tries < 50; tries++)); do
      [[ -S /tmp/.X11-unix/X${d#:} ]] && break
      sleep 0.1
    done
  done
}
