// Players: registration (POST /v1/players), the signed-in player (GET /v1/players/me), a new
// name (PUT /v1/players/me/name) and achievements (GET and POST /v1/players/me/achievements).
import * as keys from '../keys.js';
import * as rate from '../rate_limit.js';
import * as schemas from '../schemas.js';
import { newCredentials } from '../auth.js';
import { decodeScore } from '../board_score.js';
import { checkName } from '../name_rule.js';
import { ACHIEVEMENT_IDS } from '../achievement_ids.js';
import { BadInput, HttpError, SIGNED_IN, keepPlayer, writable } from './shared.js';

// A registration may carry an Idempotency-Key: the same key, for a day, gives the same player,
// so that a client whose answer was lost and asks again does not leave an orphan behind. The
// repeat gets a fresh token for that player: only a hash of a token is ever kept, and the one
// in the lost answer was never seen by anyone.
const IDEMPOTENCY_KEY = /^[A-Za-z0-9_-]{16,64}$/;
const IDEMPOTENCY_SECONDS = 24 * 60 * 60;
const IDEMPOTENCY_CLAIM_SECONDS = 60;

/** @param {import('fastify').FastifyInstance} app @param {import('./shared.js').RouteOptions} options */
export default async function playerRoutes(app, { redis, rateRedis, config, disk, top }) {
  // A registration may come with no body at all: that is the empty one.
  const emptyBody = async (request) => {
    request.body ??= {};
  };

  // The player an earlier registration with `key` made, with a new token.
  const registeredBefore = async (key) => {
    const id = await redis.get(keys.registration(key));
    // The first request with this key may still be making its player.
    if (!id || !(await redis.hexists(keys.player(id), 'created'))) {
      throw new HttpError(409, 'a registration with this key is under way; try again');
    }
    const { token, tokenHash } = newCredentials(id);
    await redis.hset(keys.player(id), 'tokenHash', tokenHash);
    return { id, token, name: (await redis.hget(keys.player(id), 'name')) ?? '' };
  };

  app.post('/v1/players', { schema: schemas.register, preValidation: emptyBody }, async (request, reply) => {
    await rate.registrations(rateRedis, config, request.ip);
    writable(disk);
    let name = '';
    if (request.body?.name !== undefined) {
      const checked = checkName(request.body.name);
      if (checked.error) throw new BadInput(checked.error);
      name = checked.name;
    }
    const key = request.headers['idempotency-key'];
    if (key !== undefined && !IDEMPOTENCY_KEY.test(key)) {
      throw new BadInput('the Idempotency-Key must be 16 to 64 letters, digits, - or _');
    }
    for (;;) {
      const { id, token, tokenHash } = newCredentials();
      if (key !== undefined) {
        // Claimed for a minute while the player is made, for the day once it is: a service
        // that stops in between leaves no key that blocks its device for long.
        const claimed = await redis.set(keys.registration(key), id, 'EX', IDEMPOTENCY_CLAIM_SECONDS, 'NX');
        if (!claimed) return reply.code(201).send(await registeredBefore(key));
      }
      // 128 random bits do not collide in practice; HSETNX makes sure a player is never replaced.
      if (!(await redis.hsetnx(keys.player(id), 'tokenHash', tokenHash))) {
        if (key !== undefined) await redis.del(keys.registration(key));
        continue;
      }
      await redis.hset(keys.player(id), 'name', name, 'created', new Date().toISOString());
      await redis.expire(keys.player(id), config.playerIdleDays * 86_400);
      if (key !== undefined) await redis.expire(keys.registration(key), IDEMPOTENCY_SECONDS);
      return reply.code(201).send({ id, token, name });
    }
  });

  app.get('/v1/players/me', { schema: schemas.me, config: SIGNED_IN }, async (request) => {
    const id = request.playerId;
    const [score, rank] = await Promise.all([
      redis.zscore(keys.BOARD_LEVEL, id),
      redis.zrevrank(keys.BOARD_LEVEL, id),
    ]);
    const entry = score === null ? { best: null, date: null } : decodeScore(score);
    return { id, name: request.playerName, ...entry, rank: rank === null ? null : rank + 1 };
  });

  app.put('/v1/players/me/name', { schema: schemas.setName, config: SIGNED_IN }, async (request) => {
    const checked = checkName(request.body.name);
    if (checked.error) throw new BadInput(checked.error);
    writable(disk);
    const id = request.playerId;
    // The board's copy of the name is written whether or not the player is on the board yet,
    // so a report in flight, which only fills a missing one, cannot bring back the old name.
    await Promise.all([
      redis.hset(keys.player(id), 'name', checked.name),
      redis.hset(keys.BOARD_NAMES, id, checked.name),
    ]);
    top.changed();
    return { id, name: checked.name };
  });

  const achievementList = async (id) => {
    const unlocked = new Set(await redis.smembers(keys.achievements(id)));
    return ACHIEVEMENT_IDS.map((a) => ({ id: a, unlocked: unlocked.has(a) }));
  };

  app.get('/v1/players/me/achievements', { schema: schemas.achievements, config: SIGNED_IN }, async (request) => ({
    achievements: await achievementList(request.playerId),
  }));

  app.post('/v1/players/me/achievements', { schema: schemas.unlock, config: SIGNED_IN }, async (request) => {
    writable(disk);
    const [added] = await Promise.all([
      redis.sadd(keys.achievements(request.playerId), ...request.body.ids),
      keepPlayer(redis, request.playerId),
    ]);
    return { added, achievements: await achievementList(request.playerId) };
  });
}
