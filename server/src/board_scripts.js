// The board's commands that must see the sorted set, the names and the report times at once:
// each is one script on the board's slot, so a report is atomic and the top is one round trip.
import * as keys from './keys.js';

// ARGV: id, score, now (ms), least interval between rising reports (ms), name. KEYS[4], when
// given, is the player's hash, kept (PERSIST) whatever the report's outcome: after the board's
// writes, because a script that has written may go on writing in a store at its memory limit.
// Returns {changed, score kept, rank from 0} or {-1, ms to wait}.
const REPORT = `
local function keep() if KEYS[4] then redis.call('PERSIST', KEYS[4]) end end
local old = redis.call('ZSCORE', KEYS[1], ARGV[1])
local changed = 0
if not old or tonumber(ARGV[2]) > tonumber(old) then
  local interval = tonumber(ARGV[4])
  if interval > 0 then
    local last = redis.call('HGET', KEYS[3], ARGV[1])
    if last then
      local wait = tonumber(last) + interval - tonumber(ARGV[3])
      if wait > 0 then keep(); return {-1, wait} end
    end
    redis.call('HSET', KEYS[3], ARGV[1], ARGV[3])
  end
  redis.call('ZADD', KEYS[1], ARGV[2], ARGV[1])
  redis.call('HSETNX', KEYS[2], ARGV[1], ARGV[5])
  old = ARGV[2]
  changed = 1
end
keep()
return {changed, old, redis.call('ZREVRANK', KEYS[1], ARGV[1])}`;

const WITH_NAMES = `
local function withNames(range)
  if #range == 0 then return {} end
  local ids = {}
  for i = 1, #range, 2 do ids[#ids + 1] = range[i] end
  local names = redis.call('HMGET', KEYS[2], unpack(ids))
  local out = {}
  for i = 1, #ids do
    out[#out + 1] = ids[i]
    out[#out + 1] = range[2 * i]
    out[#out + 1] = names[i] or ''
  end
  return out
end`;

// The reads are flagged as such, so that a store at its memory limit still runs them.
const READ = '#!lua flags=no-writes\n';

// ARGV: how many. Returns id, score, name, id, score, name, ...
const TOP = `${READ}${WITH_NAMES}
return withNames(redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES'))`;

// ARGV: id, how many. Returns {} for a player not on the board, else {rank, first rank, entries...}
// with ranks from 0: the window is centred on the player and slides inwards at either end.
const AROUND = `${READ}${WITH_NAMES}
local rank = redis.call('ZREVRANK', KEYS[1], ARGV[1])
if not rank then return {} end
local limit = tonumber(ARGV[2])
local total = redis.call('ZCARD', KEYS[1])
local start = math.max(0, rank - math.floor((limit - 1) / 2))
start = math.max(0, math.min(start, total - limit))
local out = withNames(redis.call('ZREVRANGE', KEYS[1], start, start + limit - 1, 'WITHSCORES'))
table.insert(out, 1, start)
table.insert(out, 1, rank)
return out`;

// ARGV: id. Returns 1 when the player had a best.
const REMOVE = `
redis.call('HDEL', KEYS[2], ARGV[1])
redis.call('HDEL', KEYS[3], ARGV[1])
return redis.call('ZREM', KEYS[1], ARGV[1])`;

const BOARD_KEYS = [keys.BOARD_LEVEL, keys.BOARD_NAMES, keys.BOARD_ROSE];

export function defineBoardCommands(redis) {
  redis.defineCommand('boardReport', { numberOfKeys: 3, lua: REPORT });
  redis.defineCommand('boardReportAndKeep', { numberOfKeys: 4, lua: REPORT });
  redis.defineCommand('boardTop', { numberOfKeys: 2, lua: TOP });
  redis.defineCommand('boardAround', { numberOfKeys: 2, lua: AROUND });
  redis.defineCommand('boardRemove', { numberOfKeys: 3, lua: REMOVE });
}

/**
 * A report, and the reporting player kept: a player who reports does not expire. On one Redis
 * that is one script; on a cluster the player's hash lives on another slot than the board, so
 * its PERSIST is a command of its own, sent with every report (a failover may lose one).
 */
export async function report(redis, { id, score, nowMs, intervalMs, name }) {
  if (!redis.isCluster) {
    return redis.boardReportAndKeep(...BOARD_KEYS, keys.player(id), id, score, nowMs, intervalMs, name);
  }
  const [answer] = await Promise.all([
    redis.boardReport(...BOARD_KEYS, id, score, nowMs, intervalMs, name),
    redis.persist(keys.player(id)),
  ]);
  return answer;
}
export const top = (redis, limit) => redis.boardTop(keys.BOARD_LEVEL, keys.BOARD_NAMES, limit);
export const around = (redis, id, limit) => redis.boardAround(keys.BOARD_LEVEL, keys.BOARD_NAMES, id, limit);
export const remove = (redis, id) => redis.boardRemove(...BOARD_KEYS, id);

/**
 * A board kept before the names lived beside it gets them from the players' hashes, once; a
 * name set since is not overwritten.
 */
export async function fillNames(redis) {
  const [onBoard, named] = await Promise.all([redis.zcard(keys.BOARD_LEVEL), redis.hlen(keys.BOARD_NAMES)]);
  if (named >= onBoard) return 0;
  let filled = 0;
  for (let start = 0; start < onBoard; start += 500) {
    const ids = await redis.zrange(keys.BOARD_LEVEL, start, start + 499);
    const names = await Promise.all(ids.map((id) => redis.hget(keys.player(id), 'name')));
    const results = await Promise.all(ids.map((id, i) => redis.hsetnx(keys.BOARD_NAMES, id, names[i] ?? '')));
    filled += results.reduce((a, b) => a + b, 0);
  }
  return filled;
}
