#!/usr/bin/env bash
# The game against a real board on loopback (server/bin/board.js with a Redis of its own, both
# stopped at the end): two headless players with different names report their levels and the
# board lists both in order; then the board is stopped while a report is made, started again on
# the same data, and the report arrives once.
#   usage: scripts/online-check.sh [GAME]   (GAME: the built game, default build/release/vorlix)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/vorlix}
[ -x "$game" ] || { echo "online-check: no game at '$game' (make build first)" >&2; exit 1; }

check=online-check
. scripts/board-check-kit.sh

# Starts the board; its request log goes to board-N.log.
start_board() {
  local n=$1
  : >"$work/board.out"
  # The headless runs play in a moment what takes a player minutes: no least interval between
  # two reports that raise a best (a report refused for it would wait for a later run).
  BOARD_DATA="$work/data" BOARD_PORT="$port" BOARD_LOG_LEVEL=info BOARD_REPORT_INTERVAL_MS=0 \
    node server/bin/board.js >"$work/board.out" 2>"$work/board-$n.log" &
  board_pid=$!
  await_board
}

# The main menu, its exit question and "Stay": the menu shows again, signed in by then, and
# reports the best level.
cat >"$work/menu.txt" <<'SCRIPT'
at 1.0 key escape down
at 1.05 key escape up
at 2.0 press OnexitMenuNOClick
at 3.0 quit
SCRIPT

# play NAME LEVEL: one headless run of the player NAME, whose best is LEVEL.
play() {
  local name=$1 level=$2 dir="$work/$1"
  mkdir -p "$dir"
  printf '{"format": 1, "values": {"PlayerName": "%s", "LevelCount": %d, "IsFirstTime": 1}}\n' \
    "$name" "$level" >"$dir/prefs.json"
  "$game" --headless --ads off --scene MainMenu --prefs "$dir/prefs.json" --board "$url" \
    --input "$work/menu.txt" --seed 1 >>"$work/$name.log" 2>&1 ||
    fail "the run of $name failed"
}

# The board's top as "NAME:BEST NAME:BEST ...", best first.
board_line() {
  node -e 'fetch(process.argv[1]).then((r) => r.json()).then((b) =>
    console.log(b.entries.map((e) => `${e.name}:${e.best}`).join(" ")))' \
    "$url/v1/boards/level?limit=10" || fail "the board's top could not be read"
}

start_board 1
echo "online-check: board at $url"

# The first run of a player registers the device; the next ones report.
play ALICE 12
play BOB 7
play ALICE 12
play BOB 7
got=$(board_line)
[ "$got" = "ALICE:12 BOB:7" ] || fail "the board lists '$got', not 'ALICE:12 BOB:7'"
echo "online-check: two players on the board in order: $got"
for p in ALICE BOB; do
  token=$(node -e 'const p = require(process.argv[1]);
    console.log(Object.values(p.online)[0].token)' "$work/$p/services.json")
  [ -n "$token" ] || fail "$p has no registration in the profile"
  if grep -qF "$token" "$work/$p.log" "$work"/board-1.log; then fail "the token of $p is in a log"; fi
done

# The board stops; ALICE reaches level 20 meanwhile: the report waits in the profile.
stop_board
play ALICE 20
grep -q '"best": 20' "$work/ALICE/services.json" ||
  fail "the report of level 20 is not queued in the profile"
grep -q "wait.* in the profile for the next run" "$work/ALICE.log" ||
  fail "the run did not say that reports wait in the profile"
echo "online-check: board stopped; the report of level 20 waits in the profile"

# The board is back on the same data: the next run sends the report, once.
start_board 2
got=$(board_line)
[ "$got" = "ALICE:12 BOB:7" ] || fail "after the restart the board lists '$got'"
play ALICE 20
got=$(board_line)
[ "$got" = "ALICE:20 BOB:7" ] || fail "the board lists '$got', not 'ALICE:20 BOB:7'"
sent=$(grep -c '"method":"POST","url":"/v1/boards/level"' "$work/board-2.log" || true)
[ "$sent" = 1 ] || fail "the report reached the restarted board $sent times, not once"
grep -q '"best": 20' "$work/ALICE/services.json" || fail "the profile lost the best"
node -e 'const p = require(process.argv[1]); const a = Object.values(p.online)[0];
  process.exit(a.outbox.length === 0 && a.best === 20 ? 0 : 1)' "$work/ALICE/services.json" ||
  fail "the outbox is not empty after the report arrived"
echo "online-check: board back; the report arrived once: $got"
echo "online-check: passed"
