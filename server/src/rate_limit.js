// Fixed-window request counters in Redis, so every copy of the service shares them. A counter
// is made with its window's expiry on its first request and disappears with the window. The
// counters live in a store that need not be durable: losing them loses one window's counts.
import * as keys from './keys.js';
import { addressKey } from './address_key.js';

// allow-oom: a store at its memory limit still counts (a counter is a few bytes that expire
// with the window), so that it refuses the writes and not every request.
const COUNT = `#!lua flags=allow-oom
local n = redis.call('INCR', KEYS[1])
if n == 1 then redis.call('PEXPIRE', KEYS[1], ARGV[1]) end
local ttl = redis.call('PTTL', KEYS[1])
if ttl < 0 then redis.call('PEXPIRE', KEYS[1], ARGV[1]); ttl = tonumber(ARGV[1]) end
return {n, ttl}`;

// The counts of one loop turn on one Redis, in one script call, each as its own request would
// have counted in that order (a key that comes twice counts twice). ARGV[1] is the window;
// ARGV[1 + i], when a number, is KEYS[i]'s limit, past which KEYS[i + 1] is not counted (a
// player's counter after their address's). Returns n, ttl for each key (0, 0 when not counted).
// A cluster holds the keys on many slots, so there each key is a command of its own.
const COUNT_MANY = `#!lua flags=allow-oom
local out = {}
local skip = false
for i = 1, #KEYS do
  if skip then
    out[#out + 1] = 0
    out[#out + 1] = 0
    skip = false
  else
    local n = redis.call('INCR', KEYS[i])
    if n == 1 then redis.call('PEXPIRE', KEYS[i], ARGV[1]) end
    local ttl = redis.call('PTTL', KEYS[i])
    if ttl < 0 then redis.call('PEXPIRE', KEYS[i], ARGV[1]); ttl = tonumber(ARGV[1]) end
    out[#out + 1] = n
    out[#out + 1] = ttl
    local limit = tonumber(ARGV[i + 1])
    skip = limit ~= nil and n > limit
  end
end
return out`;

export function defineRateCommands(redis) {
  redis.defineCommand('boardCount', { numberOfKeys: 1, lua: COUNT });
  redis.defineCommand('boardCountMany', { lua: COUNT_MANY });
}

// The turn's counts waiting to be sent, per store and window.
const turns = new WeakMap(); // redis → Map(window → { keys, limits, waiters })

/** Counts `keyList` (with their chaining `limitList`) in this turn's call; gives n, ttl each. */
function countInTurn(redis, windowMs, keyList, limitList) {
  let byWindow = turns.get(redis);
  if (!byWindow) turns.set(redis, (byWindow = new Map()));
  let turn = byWindow.get(windowMs);
  if (!turn) {
    turn = { keys: [], limits: [], waiters: [] };
    byWindow.set(windowMs, turn);
    setImmediate(async () => {
      byWindow.delete(windowMs);
      try {
        const flat = await redis.boardCountMany(turn.keys.length, ...turn.keys, windowMs, ...turn.limits);
        for (const { at, size, resolve } of turn.waiters) resolve(flat.slice(2 * at, 2 * (at + size)));
      } catch (err) {
        for (const waiter of turn.waiters) waiter.reject(err);
      }
    });
  }
  return new Promise((resolve, reject) => {
    turn.waiters.push({ at: turn.keys.length, size: keyList.length, resolve, reject });
    turn.keys.push(...keyList);
    turn.limits.push(...limitList);
  });
}

export class RateLimited extends Error {
  constructor(retryMs, what = 'too many requests') {
    const seconds = Math.max(1, Math.ceil(retryMs / 1000));
    super(`${what}, try again in ${seconds} s`);
    this.statusCode = 429;
    this.retryAfter = seconds;
  }
}

/** Counts one request against `key`; throws RateLimited when the window's `limit` is passed. */
export async function count(redis, key, limit, windowMs) {
  const [n, ttl] = redis.isCluster ? await redis.boardCount(key, windowMs) : await countInTurn(redis, windowMs, [key], ['']);
  if (n > limit) throw new RateLimited(ttl);
}

export const byAddress = (redis, config, address) =>
  count(redis, keys.rateByAddress(addressKey(address)), config.ratePerAddress, config.rateWindowMs);
export const byPlayer = (redis, config, id) =>
  count(redis, keys.rateByPlayer(id), config.ratePerToken, config.rateWindowMs);
/**
 * A signed-in player's request: its address, then (when the address is within its limit) the
 * player's own counter; the same answers as byAddress followed by byPlayer.
 */
export async function byAddressAndPlayer(redis, config, address, id) {
  const addressKeyName = keys.rateByAddress(addressKey(address));
  if (redis.isCluster) {
    await count(redis, addressKeyName, config.ratePerAddress, config.rateWindowMs);
    await count(redis, keys.rateByPlayer(id), config.ratePerToken, config.rateWindowMs);
    return;
  }
  const [n, ttl, n2, ttl2] = await countInTurn(redis, config.rateWindowMs, [addressKeyName, keys.rateByPlayer(id)],
    [config.ratePerAddress, '']);
  if (n > config.ratePerAddress) throw new RateLimited(ttl);
  if (n2 > config.ratePerToken) throw new RateLimited(ttl2);
}
export const registrations = (redis, config, address) =>
  count(redis, keys.rateRegister(addressKey(address)), config.registerPerAddress, config.rateWindowMs);
