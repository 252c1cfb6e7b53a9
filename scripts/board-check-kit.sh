# Sourced by the checks of the game against a real board on loopback (online-check.sh,
# transfer-check.sh), with `check` set to the check's name: a work folder removed at the end,
# `fail` (what went wrong, then the tail of every log in the work folder), one free loopback
# port kept for the whole check (`port`, `url`), and the board's process stopped at the end.
# A check starts the board itself (its settings differ), sets board_pid and calls
# await_board.
work=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-$check.XXXXXX")
board_pid=
stop_board() {
  if [ -n "$board_pid" ]; then
    kill -TERM "$board_pid" 2>/dev/null || true
    wait "$board_pid" 2>/dev/null || true
    board_pid=
  fi
}
trap 'stop_board; rm -rf "$work"' EXIT
fail() {
  echo "$check: FAILED: $*" >&2
  for f in "$work"/*.log; do echo "--- $f" >&2; tail -n 20 "$f" >&2; done
  exit 1
}

# One free loopback port, kept across restarts so that the players find the board again.
port=$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => {
  console.log(s.address().port); s.close(); });')
url="http://127.0.0.1:$port"

# Waits until the board started as board_pid says its address in $work/board.out.
await_board() {
  for _ in $(seq 1 200); do
    grep -q "^board: $url$" "$work/board.out" && return 0
    kill -0 "$board_pid" 2>/dev/null || fail "the board did not start"
    sleep 0.1
  done
  fail "the board did not say its address within 20 s"
}
