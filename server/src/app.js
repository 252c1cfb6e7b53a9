// The board service: routes under /v1 in front of one Redis connection. The service keeps no
// state of its own (rate counters live in Redis too), so any number of copies can share a Redis.
import Fastify from 'fastify';
import cors from '@fastify/cors';
import Ajv from 'ajv';
import * as keys from './keys.js';
import * as rate from './rate_limit.js';
import * as schemas from './schemas.js';
import { authenticate, newCredentials } from './auth.js';
import { decodeScore, encodeScore } from './board_score.js';
import { checkName } from './name_rule.js';
import { ACHIEVEMENT_IDS } from './achievement_ids.js';
import { registerProgressRoutes, requestForTheLog } from './progress_routes.js';

class BadInput extends Error {
  constructor(message) {
    super(message);
    this.statusCode = 400;
  }
}

class Conflict extends Error {
  constructor(message) {
    super(message);
    this.statusCode = 409;
  }
}

// A registration may carry an Idempotency-Key: the same key, for a day, gives the same player,
// so that a client whose answer was lost and asks again does not leave an orphan behind. The
// repeat gets a fresh token for that player: only a hash of a token is ever kept, and the one
// in the lost answer was never seen by anyone.
const IDEMPOTENCY_KEY = /^[A-Za-z0-9_-]{16,64}$/;
const IDEMPOTENCY_SECONDS = 24 * 60 * 60;
const IDEMPOTENCY_CLAIM_SECONDS = 60;

const oneLine = (text) => String(text).replace(/\s+/g, ' ').trim();

// Bodies are taken as they are: "30" is not a level. Query strings and path parameters are
// text by nature, so they are read as the schema's types.
function validators() {
  const options = { allErrors: false, useDefaults: true, removeAdditional: false };
  const strict = new Ajv({ ...options, coerceTypes: false });
  const loose = new Ajv({ ...options, coerceTypes: true });
  return ({ schema, httpPart }) =>
    (httpPart === 'body' ? strict : loose).compile(schema);
}

/**
 * @param {object} options
 * @param {import('ioredis').Redis} options.redis the connection; the caller owns and closes it
 * @param {ReturnType<import('./config.js').readConfig>} options.config
 * @param {object | boolean} [options.logger] a fastify logger setting (default: off)
 * @param {() => number} [options.now] the clock, in milliseconds since 1970
 */
export async function buildApp({ redis, config, logger = false, now = Date.now }) {
  rate.defineRateCommands(redis);
  const app = Fastify({
    logger:
      logger &&
      // The default request lines carry no headers; the redaction keeps the token out of any
      // line that logs a request's headers all the same.
      { ...logger, redact: ['req.headers.authorization', 'headers.authorization'], serializers: { req: requestForTheLog } },
    bodyLimit: config.bodyLimit,
    trustProxy: config.trustProxy || false,
    return503OnClosing: true,
  });
  app.setValidatorCompiler(validators());

  if (config.corsOrigin) {
    await app.register(cors, {
      // Listed origins are answered with themselves; any other gets no CORS header at all.
      origin: config.corsOrigin.split(',').map((o) => o.trim()).filter(Boolean),
      methods: ['GET', 'POST', 'PUT'],
      allowedHeaders: ['Authorization', 'Content-Type', 'Idempotency-Key'],
      exposedHeaders: ['Retry-After'],
      maxAge: 600,
    });
  }

  app.setErrorHandler((err, request, reply) => {
    if (err.validation) {
      return reply.code(400).send({ error: oneLine(err.message) });
    }
    const status = err.statusCode ?? 500;
    if (status === 429 && err.retryAfter) reply.header('Retry-After', String(err.retryAfter));
    if (status === 401) reply.header('WWW-Authenticate', 'Bearer');
    if (status >= 500) {
      // The message only: a Redis error carries its command's arguments, which are not for logs.
      request.log.error(`request failed: ${oneLine(err.message)}`);
      // A request that fails while the connection is down is the store's fault, not the input's.
      const storeDown = !err.statusCode && redis.status !== 'ready';
      return reply
        .code(storeDown ? 503 : status)
        .send({ error: storeDown ? 'the board is unavailable, try again later' : 'internal error' });
    }
    return reply.code(status).send({ error: oneLine(err.message) });
  });
  app.setNotFoundHandler((request, reply) => reply.code(404).send({ error: 'no such route' }));

  app.addHook('onRequest', async (request) => {
    await rate.byAddress(redis, config, request.ip);
  });

  // Routes that act for a player: the token is checked before the body is read.
  const signedIn = async (request) => {
    request.playerId = await authenticate(redis, request.headers.authorization);
    await rate.byPlayer(redis, config, request.playerId);
  };

  const entries = async (range, firstRank) => {
    const rows = [];
    for (let i = 0; i < range.length; i += 2) rows.push({ id: range[i], score: range[i + 1] });
    const names = await Promise.all(rows.map((r) => redis.hget(keys.player(r.id), 'name')));
    return rows.map((r, i) => ({ rank: firstRank + i, name: names[i] ?? '', ...decodeScore(r.score) }));
  };

  const achievementList = async (id) => {
    const unlocked = new Set(await redis.smembers(keys.achievements(id)));
    return ACHIEVEMENT_IDS.map((a) => ({ id: a, unlocked: unlocked.has(a) }));
  };

  app.get('/v1/health', { schema: schemas.health }, async (request, reply) => {
    try {
      await redis.ping();
      return { status: 'ok' };
    } catch (err) {
      return reply.code(503).send({ status: 'unavailable', error: 'the board store does not answer' });
    }
  });

  // A registration may come with no body at all: that is the empty one.
  const emptyBody = async (request) => {
    request.body ??= {};
  };

  // The player an earlier registration with `key` made, with a new token.
  const registeredBefore = async (key) => {
    const id = await redis.get(keys.registration(key));
    // The first request with this key may still be making its player.
    if (!id || !(await redis.hexists(keys.player(id), 'created'))) {
      throw new Conflict('a registration with this key is under way; try again');
    }
    const { token, tokenHash } = newCredentials(id);
    await redis.hset(keys.player(id), 'tokenHash', tokenHash);
    return { id, token, name: (await redis.hget(keys.player(id), 'name')) ?? '' };
  };

  app.post('/v1/players', { schema: schemas.register, preValidation: emptyBody }, async (request, reply) => {
    await rate.registrations(redis, config, request.ip);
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
      if (key !== undefined) await redis.expire(keys.registration(key), IDEMPOTENCY_SECONDS);
      return reply.code(201).send({ id, token, name });
    }
  });

  app.get('/v1/players/me', { schema: schemas.me, onRequest: signedIn }, async (request) => {
    const id = request.playerId;
    const [name, score, rank] = await Promise.all([
      redis.hget(keys.player(id), 'name'),
      redis.zscore(keys.BOARD_LEVEL, id),
      redis.zrevrank(keys.BOARD_LEVEL, id),
    ]);
    const entry = score === null ? { best: null, date: null } : decodeScore(score);
    return { id, name: name ?? '', ...entry, rank: rank === null ? null : rank + 1 };
  });

  app.put('/v1/players/me/name', { schema: schemas.setName, onRequest: signedIn }, async (request) => {
    const checked = checkName(request.body.name);
    if (checked.error) throw new BadInput(checked.error);
    await redis.hset(keys.player(request.playerId), 'name', checked.name);
    return { id: request.playerId, name: checked.name };
  });

  app.post('/v1/boards/level', { schema: schemas.report, onRequest: signedIn }, async (request) => {
    const id = request.playerId;
    const score = encodeScore(request.body.best, Math.floor(now() / 1000));
    // One transaction: the answer is the board right after this report, whatever else arrives.
    const [[e1, changed], [e2, kept], [e3, rank]] = await redis
      .multi()
      .zadd(keys.BOARD_LEVEL, 'GT', 'CH', score, id)
      .zscore(keys.BOARD_LEVEL, id)
      .zrevrank(keys.BOARD_LEVEL, id)
      .exec();
    if (e1 || e2 || e3) throw e1 || e2 || e3;
    return { ...decodeScore(kept), rank: rank + 1, improved: changed === 1 };
  });

  app.get('/v1/boards/level', { schema: schemas.top }, async (request) => {
    const range = await redis.zrevrange(keys.BOARD_LEVEL, 0, request.query.limit - 1, 'WITHSCORES');
    return { entries: await entries(range, 1) };
  });

  app.get('/v1/boards/level/around/:id', { schema: schemas.around }, async (request, reply) => {
    const { id } = request.params;
    const { limit } = request.query;
    const [exists, rank, total] = await Promise.all([
      redis.exists(keys.player(id)),
      redis.zrevrank(keys.BOARD_LEVEL, id),
      redis.zcard(keys.BOARD_LEVEL),
    ]);
    if (!exists) return reply.code(404).send({ error: 'no such player' });
    if (rank === null) return { rank: null, entries: [] };
    // The window is centred on the player and slides inwards at either end of the board.
    let start = Math.max(0, rank - Math.floor((limit - 1) / 2));
    start = Math.max(0, Math.min(start, total - limit));
    const range = await redis.zrevrange(keys.BOARD_LEVEL, start, start + limit - 1, 'WITHSCORES');
    return { rank: rank + 1, entries: await entries(range, start + 1) };
  });

  app.get('/v1/players/me/achievements', { schema: schemas.achievements, onRequest: signedIn }, async (request) => ({
    achievements: await achievementList(request.playerId),
  }));

  app.post('/v1/players/me/achievements', { schema: schemas.unlock, onRequest: signedIn }, async (request) => {
    const added = await redis.sadd(keys.achievements(request.playerId), ...request.body.ids);
    return { added, achievements: await achievementList(request.playerId) };
  });

  registerProgressRoutes(app, { redis, config, now, signedIn });

  return app;
}
