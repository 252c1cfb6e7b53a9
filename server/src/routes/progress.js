// A player's progress kept on the board (the cloud copy: GET and PUT /v1/players/me/progress),
// and the codes that move a player to another device (POST /v1/players/me/transfer makes one,
// POST /v1/transfer/:code takes it).
//
// - The copy is the game's progress keys as one JSON object with a version. A write whose
//   version is not above the stored one is refused with 409 and the stored copy, so that an
//   older copy never replaces a newer one, whatever order two devices' writes arrive in.
// - A transfer code is 8 characters from an alphabet of 32 without look-alikes (no 0, 1, I, O):
//   40 random bits from the system's generator. Only its SHA-256 is stored, with the player it
//   moves and its end (15 minutes); a player's new code ends the one before. Taking a code is
//   one GETDEL, so it works once. Tries count per address, right or wrong, so guessing is
//   bounded by the limit: at 10 a minute, 2^40 codes take two hundred thousand years.
// - The device that takes a code gets a token of its own for the player (a second token: the
//   first device stays signed in), whose hash joins the player's set of device tokens.
import { createHash, randomBytes, randomInt } from 'node:crypto';
import * as keys from '../keys.js';
import * as rate from '../rate_limit.js';
import { addressKey } from '../address_key.js';
import { HttpError, SIGNED_IN } from './shared.js';

export const CODE_ALPHABET = '23456789ABCDEFGHJKLMNPQRSTUVWXYZ';
export const CODE_LENGTH = 8;
export const CODE_SECONDS = 15 * 60;
export const PROGRESS_MOST_BYTES = 4096;
// A store's levels: the level table has 1200 (a game ends earlier, but the keys may hold more).
const LEVEL_MIN = 1;
const LEVEL_MAX = 1200;

const { transferCode: codeKey, playerTransfer: playerCode, progress: progressKey } = keys;

const sha256 = (text) => createHash('sha256').update(text).digest('hex');

/** A new code, as the player sees it: "XXXX-XXXX". */
export function newCode() {
  let code = '';
  for (let i = 0; i < CODE_LENGTH; ++i) code += CODE_ALPHABET[randomInt(CODE_ALPHABET.length)];
  return `${code.slice(0, 4)}-${code.slice(4)}`;
}

/** The code's 8 characters in capitals, the dash and spaces taken out; null when it is none. */
export function normalCode(text) {
  const plain = String(text).toUpperCase().replace(/[-\s]/g, '');
  if (plain.length !== CODE_LENGTH) return null;
  for (const ch of plain) if (!CODE_ALPHABET.includes(ch)) return null;
  return plain;
}

/** A request as the log line shows it: fastify's usual fields, a transfer code not shown. */
export function requestForTheLog(request) {
  return {
    method: request.method,
    url: String(request.url).replace(/^\/v1\/transfer\/[^?]*/, '/v1/transfer/(code not shown)'),
    host: request.host,
    remoteAddress: request.ip,
    remotePort: request.socket?.remotePort,
  };
}

const level = { type: 'integer', minimum: LEVEL_MIN, maximum: LEVEL_MAX };
const mark = { type: 'integer', minimum: 0, maximum: 1 };
const progressProperties = {
  LEVEL: level,
  LEVEL_PLAYED: level,
  LevelCount: { type: 'integer', minimum: 0, maximum: LEVEL_MAX },
  Life: { type: 'integer', minimum: 0, maximum: 99 },
  PlayerName: { type: 'string', maxLength: 64 },
};
for (let i = 1; i <= 10; ++i) progressProperties[`Achievement${i}`] = mark;

export const progressSchema = {
  type: 'object',
  properties: progressProperties,
  additionalProperties: false,
};
const version = { type: 'integer', minimum: 1, maximum: Number.MAX_SAFE_INTEGER };
const error = { type: 'object', properties: { error: { type: 'string' } }, required: ['error'] };
const errors = { 400: error, 401: error, 404: error, 413: error, 429: error };
const copy = {
  type: 'object',
  properties: {
    version: { type: 'integer' },
    progress: { anyOf: [progressSchema, { type: 'null' }] },
  },
  required: ['version', 'progress'],
};
const stale = {
  type: 'object',
  properties: { error: { type: 'string' }, ...copy.properties },
  required: ['error', 'version', 'progress'],
};

const schemas = {
  getProgress: { response: { 200: copy, ...errors } },
  putProgress: {
    body: {
      type: 'object',
      properties: { version, progress: progressSchema },
      required: ['version', 'progress'],
      additionalProperties: false,
    },
    response: { 200: copy, 409: stale, ...errors },
  },
  newCode: {
    response: {
      201: {
        type: 'object',
        properties: { code: { type: 'string' }, expiresIn: { type: 'integer' } },
        required: ['code', 'expiresIn'],
      },
      ...errors,
    },
  },
  takeCode: {
    params: {
      type: 'object',
      properties: { code: { type: 'string', maxLength: 16 } },
      required: ['code'],
    },
    response: {
      200: {
        type: 'object',
        properties: {
          id: { type: 'string' },
          token: { type: 'string' },
          name: { type: 'string' },
          ...copy.properties,
        },
        required: ['id', 'token', 'name', 'version', 'progress'],
      },
      ...errors,
    },
  },
};

// Keeps the copy only when its version is above the stored one; answers the stored copy.
const PUT_IF_NEWER = `
local held = redis.call('HGET', KEYS[1], 'version')
if held and tonumber(held) >= tonumber(ARGV[1]) then
  return {0, held, redis.call('HGET', KEYS[1], 'progress')}
end
redis.call('HSET', KEYS[1], 'version', ARGV[1], 'progress', ARGV[2])
return {1, ARGV[1], ARGV[2]}`;

const NO_SUCH_CODE = 'no such transfer code, or it was used or has expired';

/** @param {import('fastify').FastifyInstance} app @param {import('./shared.js').RouteOptions} options */
export default async function progressRoutes(app, { redis, rateRedis, config, now }) {
  redis.defineCommand('boardPutProgress', { numberOfKeys: 1, lua: PUT_IF_NEWER });

  const stored = async (id) => {
    const [held, text] = await redis.hmget(progressKey(id), 'version', 'progress');
    return held === null ? { version: 0, progress: null } : { version: Number(held), progress: JSON.parse(text) };
  };

  app.get('/v1/players/me/progress', { schema: schemas.getProgress, config: SIGNED_IN }, (request) =>
    stored(request.playerId),
  );

  app.put(
    '/v1/players/me/progress',
    { schema: schemas.putProgress, config: SIGNED_IN, bodyLimit: PROGRESS_MOST_BYTES },
    async (request, reply) => {
      const id = request.playerId;
      const { version: v, progress } = request.body;
      const [kept, held, text] = await redis.boardPutProgress(progressKey(id), v, JSON.stringify(progress));
      // A player with progress kept is a player to keep.
      await redis.persist(keys.player(id));
      const answer = { version: Number(held), progress: JSON.parse(text) };
      if (kept === 1) return answer;
      return reply.code(409).send({ error: `the board holds version ${held}, not older than ${v}`, ...answer });
    },
  );

  app.post('/v1/players/me/transfer', { schema: schemas.newCode, config: SIGNED_IN }, async (request, reply) => {
    const id = request.playerId;
    const code = newCode();
    const hash = sha256(normalCode(code));
    const ends = now() + CODE_SECONDS * 1000;
    await redis.set(codeKey(hash), JSON.stringify({ id, ends }), 'EX', CODE_SECONDS);
    // The code before this one ends now.
    const before = await redis.getset(playerCode(id), hash);
    await redis.expire(playerCode(id), CODE_SECONDS);
    if (before && before !== hash) await redis.del(codeKey(before));
    return reply.code(201).send({ code, expiresIn: CODE_SECONDS });
  });

  const countTry = async (request) => {
    // Counted by the address's block (/24, /64), as the other per-address limits are.
    const block = addressKey(request.ip);
    await rate.count(rateRedis, keys.rateTransfer(block), config.transferPerAddress ?? 10, config.rateWindowMs);
  };

  app.post('/v1/transfer/:code', { schema: schemas.takeCode, onRequest: countTry }, async (request) => {
    const plain = normalCode(request.params.code);
    if (!plain) throw new HttpError(404, NO_SUCH_CODE);
    const text = await redis.getdel(codeKey(sha256(plain)));
    const held = text === null ? null : JSON.parse(text);
    if (!held || held.ends <= now()) throw new HttpError(404, NO_SUCH_CODE);
    const { id } = held;
    const name = await redis.hget(keys.player(id), 'name');
    if (name === null) throw new HttpError(404, NO_SUCH_CODE); // the player is gone
    const token = `${id}.${randomBytes(32).toString('base64url')}`;
    await redis.sadd(keys.deviceTokens(id), sha256(token));
    request.log.info(`player ${id} taken to another device by a transfer code`);
    return { id, token, name, ...(await stored(id)) };
  });
}
