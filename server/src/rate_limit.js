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

// Two counters in one round trip, on a store that holds both (not a cluster, where they live
// on two slots): the second counts only when the first is within its limit (ARGV[2]).
// Returns {n, ttl} of the first when it is over, else {n, ttl, n, ttl} of both.
const COUNT_BOTH = `#!lua flags=allow-oom
local function count(key)
  local n = redis.call('INCR', key)
  if n == 1 then redis.call('PEXPIRE', key, ARGV[1]) end
  local ttl = redis.call('PTTL', key)
  if ttl < 0 then redis.call('PEXPIRE', key, ARGV[1]); ttl = tonumber(ARGV[1]) end
  return n, ttl
end
local n, ttl = count(KEYS[1])
if n > tonumber(ARGV[2]) then return {n, ttl} end
local n2, ttl2 = count(KEYS[2])
return {n, ttl, n2, ttl2}`;

export function defineRateCommands(redis) {
  redis.defineCommand('boardCount', { numberOfKeys: 1, lua: COUNT });
  redis.defineCommand('boardCountBoth', { numberOfKeys: 2, lua: COUNT_BOTH });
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
  const [n, ttl] = await redis.boardCount(key, windowMs);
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
  const [n, ttl, n2, ttl2] = await redis.boardCountBoth(addressKeyName, keys.rateByPlayer(id), config.rateWindowMs,
    config.ratePerAddress);
  if (n > config.ratePerAddress) throw new RateLimited(ttl);
  if (n2 > config.ratePerToken) throw new RateLimited(ttl2);
}
export const registrations = (redis, config, address) =>
  count(redis, keys.rateRegister(addressKey(address)), config.registerPerAddress, config.rateWindowMs);
