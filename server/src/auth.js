// Players and their tokens. A token is "<player id>.<secret>": the id finds the player's hash
// in one lookup, and only the SHA-256 of the whole token is stored, compared in constant time.
// The secret has 256 random bits, so a fast hash is as strong as a slow one here.
import * as crypto from 'node:crypto';
import * as keys from './keys.js';

export const ID_PATTERN = '^[0-9a-f]{32}$';
// The scheme's name is case-insensitive, as in every HTTP authentication scheme.
const BEARER = /^[Bb][Ee][Aa][Rr][Ee][Rr] (([0-9a-f]{32})\.[A-Za-z0-9_-]{43})$/;
const { randomBytes, timingSafeEqual } = crypto;
const NO_HASH = Buffer.alloc(32);

export class Unauthorized extends Error {
  constructor(message) {
    super(message);
    this.statusCode = 401;
  }
}

// The one-shot hash where Node has it (20.12 and later): it makes no hash object per request.
const digest = crypto.hash
  ? (token) => crypto.hash('sha256', token, 'buffer')
  : (token) => crypto.createHash('sha256').update(token).digest();

/** A new player id and token; with `id`, a new token for that player. */
export function newCredentials(id = randomBytes(16).toString('hex')) {
  const token = `${id}.${randomBytes(32).toString('base64url')}`;
  return { id, token, tokenHash: digest(token).toString('hex') };
}

/**
 * @returns {Promise<{ id: string, name: string, banned: boolean }>} the player that the
 *   request's bearer token belongs to; throws Unauthorized.
 */
export async function authenticate(redis, header) {
  if (!header) throw new Unauthorized('a bearer token is needed');
  const match = BEARER.exec(header);
  if (!match) throw new Unauthorized('the bearer token is not valid');
  const [, token, id] = match;
  const [stored, name, banned] = await redis.hmget(keys.player(id), 'tokenHash', 'name', 'banned');
  const expected = stored && stored.length === 64 ? Buffer.from(stored, 'hex') : NO_HASH;
  // The comparison runs in full for an unknown player too.
  const same = timingSafeEqual(digest(token), expected);
  // A device that took a transfer code has a token of its own, kept among the player's others.
  const other = !same && stored && (await redis.sismember(keys.deviceTokens(id), digest(token).toString('hex')));
  if ((!same && !other) || !stored) throw new Unauthorized('the bearer token is not valid');
  return { id, name: name ?? '', banned: banned === '1' };
}

/** Whether `header` carries the operator's token; compared in constant time. */
export function isOperator(header, operatorToken) {
  if (!operatorToken || typeof header !== 'string') return false;
  const match = /^[Bb][Ee][Aa][Rr][Ee][Rr] (\S+)$/.exec(header);
  return timingSafeEqual(digest(match ? match[1] : ''), digest(operatorToken)) && Boolean(match);
}
