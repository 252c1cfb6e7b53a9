// What the route plugins share: the errors they answer with, the option of the routes that act
// for a player, and the few store steps more than one family takes.
import * as keys from '../keys.js';
import { decodeScore } from '../board_score.js';
import { DISK_FULL, Unavailable } from '../store_errors.js';

/**
 * What buildApp gives each route plugin.
 * @typedef {object} RouteOptions
 * @property {import('ioredis').Redis | import('ioredis').Cluster} redis the board's store
 * @property {import('ioredis').Redis | import('ioredis').Cluster} rateRedis the counters' store
 * @property {object} config the service's settings (config.js)
 * @property {() => number} now the clock, in milliseconds since 1970
 * @property {{ full: boolean } | undefined} disk the board store's disk, when it is watched
 * @property {ReturnType<import('../top_cache.js').topCache>} top the cached top
 * @property {ReturnType<import('../store_errors.js').outageLog>} storeLog
 */

/** An error's message on one line, as every refusal and log line has it. */
export const oneLine = (text) => String(text).replace(/\s+/g, ' ').trim();

export class HttpError extends Error {
  constructor(statusCode, message) {
    super(message);
    this.statusCode = statusCode;
  }
}

export class BadInput extends HttpError {
  constructor(message) {
    super(400, message);
  }
}

/**
 * The route config of the routes that act for a player: the token is checked and
 * request.playerId and request.playerName set before the body is read (see guards.js).
 */
export const SIGNED_IN = { signedIn: true };

/** Refuses a write while the board store's disk is full. */
export function writable(disk) {
  if (disk?.full) throw new Unavailable(DISK_FULL);
}

/** A player who reports, unlocks or is banned is kept; one who never does expires. */
export const keepPlayer = (redis, id) => redis.persist(keys.player(id));

export async function knownPlayer(redis, id) {
  if (!(await redis.exists(keys.player(id)))) throw new HttpError(404, 'no such player');
}

/** Board entries from a script's flat id, score, name, ... list, ranked from `firstRank`. */
export function entries(flat, firstRank) {
  const rows = [];
  for (let i = 0; i < flat.length; i += 3) {
    rows.push({ rank: firstRank + i / 3, name: flat[i + 2], ...decodeScore(flat[i + 1]) });
  }
  return rows;
}
