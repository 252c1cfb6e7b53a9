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

export function defineRateCommands(redis) {
  redis.defineCommand('boardCount', { numberOfKeys: 1, lua: COUNT });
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
export const registrations = (redis, config, address) =>
  count(redis, keys.rateRegister(addressKey(address)), config.registerPerAddress, config.rateWindowMs);
