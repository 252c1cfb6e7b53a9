#!/usr/bin/env bash
# The cloud copy and the transfer codes of the game against a real board on loopback
# (server/bin/board.js with a Redis of its own, both stopped at the end):
#  - a headless run keeps its progress on the board;
#  - `vorlix transfer` moves ALICE to BOB's device: the higher progress of the two kept, BOB's
#    registration and store set aside; the code works once; a wrong one, a malformed one and a
#    board away fail with their statuses;
#  - the store deleted, the next run offers "Continue from level N?" and Yes restores it;
#  - a run while the board is away keeps the copy queued, and the next one sends it.
#   usage: scripts/transfer-check.sh [GAME]   (GAME: the built game, default build/release/vorlix)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/vorlix}
[ -x "$game" ] || { echo "transfer-check: no game at '$game' (make build first)" >&2; exit 1; }

check=transfer-check
. scripts/board-check-kit.sh
start_board() {
  BOARD_DATA="$work/data" BOARD_PORT="$port" BOARD_LOG_LEVEL=info \
    node server/bin/board.js >"$work/board.out" 2>>"$work/board.log" &
  board_pid=$!
  await_board
}

# prefs NAME JSON: the store of the device NAME.
prefs() {
  mkdir -p "$work/$1"
  printf '{"format": 1, "values": %s}\n' "$2" >"$work/$1/prefs.json"
}
# run NAME SCRIPT: a headless run in the main menu on the device NAME.
run() {
  "$game" --headless --ads off --scene MainMenu --prefs "$work/$1/prefs.json" --board "$url" \
    --input "$2" --seed 1 >>"$work/$1.log" 2>&1 || fail "the run on $1 failed"
}
# value NAME KEY: the store's value of KEY on the device NAME.
value() {
  node -e 'const v = require(process.argv[1]).values[process.argv[2]];
    console.log(v === undefined ? "" : v)' "$work/$1/prefs.json" "$2"
}
# copy NAME KEY: the board's copy of the player of device NAME, its KEY ("version" or a key).
copy() {
  node -e 'const p = require(process.argv[1]); const a = p.online[process.argv[2]];
    fetch(process.argv[2] + "/v1/players/me/progress", { headers: { authorization: "Bearer " + a.token } })
      .then((r) => r.json()).then((c) => console.log(process.argv[3] === "version" ? c.version :
        (c.progress ?? {})[process.argv[3]] ?? ""))' "$work/$1/services.json" "$url" "$2" ||
    fail "the board's copy could not be read"
}

cat >"$work/menu.txt" <<'SCRIPT'
at 3.0 quit
SCRIPT
# A headless run's clock does not wait for the board: the question is given a couple of
# simulated minutes to come (a few hundred milliseconds of the machine's time).
cat >"$work/restore.txt" <<'SCRIPT'
at 120.0 press restoreYes
at 121.0 quit
SCRIPT

start_board
echo "transfer-check: board at $url"

# ALICE plays on the first device: her progress is kept on the board.
prefs alice '{"PlayerName": "ALICE", "LEVEL": 12, "LEVEL_PLAYED": 12, "LevelCount": 11,
  "Achievement1": 1, "Achievement2": 1, "Life": 2, "IsFirstTime": 1, "SOUND_ON": 0}'
run alice "$work/menu.txt"
[ "$(copy alice LEVEL)" = 12 ] || fail "the board's copy of ALICE is not at level 12"
[ "$(copy alice SOUND_ON)" = "" ] || fail "the sound switch went into the copy"
echo "transfer-check: the board keeps ALICE's progress (level 12)"

# BOB has a device and a registration of his own, and one mark ALICE has not.
prefs bob '{"PlayerName": "BOB", "LEVEL": 5, "LEVEL_PLAYED": 5, "Achievement4": 1, "Life": 3,
  "IsFirstTime": 1}'
run bob "$work/menu.txt"
bob_id=$(node -e 'console.log(Object.values(require(process.argv[1]).online)[0].id)' \
  "$work/bob/services.json")

set +e
"$game" transfer --board "$url" --prefs "$work/alice/prefs.json" >"$work/code.out" 2>>"$work/cli.log"
status=$?
set -e
[ "$status" = 0 ] || fail "making a code exited $status"
grep -qE '^transfer code: [2-9A-HJ-NP-Z]{4}-[2-9A-HJ-NP-Z]{4}$' "$work/code.out" ||
  fail "the code line is '$(cat "$work/code.out")'"
code=$(sed -n 's/^transfer code: //p' "$work/code.out")

# take CODE: `vorlix transfer --code` on BOB's device; sets $status and $said.
take() {
  set +e
  said=$("$game" transfer --board "${2:-$url}" --prefs "$work/bob/prefs.json" --code "$1" 2>>"$work/cli.log")
  status=$?
  set -e
}
take "$code"
[ "$status" = 0 ] || fail "taking the code exited $status"
[ "$said" = 'transfer: continuing from level 12 as "ALICE"' ] || fail "taking the code said '$said'"
for key in LEVEL:12 LEVEL_PLAYED:12 LevelCount:11 Achievement1:1 Achievement2:1 Achievement4:1 \
  Life:3 PlayerName:ALICE; do
  [ "$(value bob "${key%%:*}")" = "${key#*:}" ] || fail "BOB's device has ${key%%:*} = $(value bob "${key%%:*}")"
done
ls "$work/bob/"prefs.json.before-transfer-* >/dev/null 2>&1 || fail "BOB's store was not set aside"
node -e 'const p = require(process.argv[1]); const keys = Object.keys(p.online);
  const aside = keys.find((k) => k.includes(" set aside "));
  process.exit(aside && p.online[aside].id === process.argv[2] ? 0 : 1)' \
  "$work/bob/services.json" "$bob_id" || fail "BOB's registration was not set aside"
grep -q "former registration is set aside" "$work/cli.log" || fail "no line says what was set aside"
[ "$(copy bob Achievement4)" = 1 ] || fail "the board's copy lacks the mark of BOB's device"
echo "transfer-check: ALICE moved to BOB's device: level 12, the marks of both, BOB set aside"

take "$code"
[ "$status" = 2 ] || fail "a used code exited $status, not 2"
take "ABCD-EFGH"
[ "$status" = 2 ] || fail "a wrong code exited $status, not 2"
take "ABC"
[ "$status" = 2 ] || fail "a malformed code exited $status, not 2"
take "ABCD-EFGH" "http://127.0.0.1:1"
[ "$status" = 1 ] || fail "a board away exited $status, not 1"
if grep -qiF "${code}" "$work/cli.log" "$work/board.log" "$work/alice.log" "$work/bob.log"; then
  fail "the code is in a log"
fi
echo "transfer-check: used, wrong and malformed codes exit 2, a board away 1; no code in a log"

# ALICE's first device loses its store: the next run offers the board's copy; Yes takes it.
rm "$work/alice/prefs.json"
# Up to three runs, on a machine busy enough that the board's answer comes late.
for _ in 1 2 3; do
  run alice "$work/restore.txt"
  [ "$(value alice LEVEL)" = 12 ] && break
done
grep -q "the board's copy reaches level 12; asking whether to continue from it" "$work/alice.log" ||
  fail "no restore was offered"
[ "$(value alice LEVEL)" = 12 ] && [ "$(value alice Achievement4)" = 1 ] ||
  fail "Yes did not restore level 12 with every mark"
echo "transfer-check: a deleted store was offered level 12 and restored"

# The board is away while ALICE reaches level 13: the copy waits in the profile, and goes next time.
stop_board
node -e 'const f = process.argv[1]; const p = require(f); p.values.LEVEL = 13;
  require("fs").writeFileSync(f, JSON.stringify(p))' "$work/alice/prefs.json"
run alice "$work/menu.txt"
node -e 'const p = require(process.argv[1]); const a = p.online[process.argv[2]];
  process.exit(a.outbox.some((j) => j.progress && j.progress.LEVEL === 13) ? 0 : 1)' \
  "$work/alice/services.json" "$url" || fail "the copy of level 13 is not queued in the profile"
start_board
run alice "$work/menu.txt"
[ "$(copy alice LEVEL)" = 13 ] || fail "the copy of level 13 did not reach the board"
echo "transfer-check: a copy made while the board was away arrived when it was back"
echo "transfer-check: passed"
