// The board service: routes under /v1 in front of the board's store (one Redis or a Redis
// Cluster) and a store for the rate counters, which may be the same one. The service keeps no
// state of its own beyond a second's cache of the top, so any number of copies can share them.
import Fastify from 'fastify';
import cors from '@fastify/cors';
import Ajv from 'ajv';
import { STATUS_CODES } from 'node:http';
import * as keys from './keys.js';
import * as rate from './rate_limit.js';
import * as schemas from './schemas.js';
import * as board from './board_scripts.js';
import { authenticate, isOperator, newCredentials } from './auth.js';
import { decodeScore, encodeScore } from './board_score.js';
import { checkName } from './name_rule.js';
import { ACHIEVEMENT_IDS } from './achievement_ids.js';
import { registerProgressRoutes, requestForTheLog } from './progress_routes.js';
import { parseJsonBody } from './json_body.js';
import { requestLogFactory } from './request_log.js';
import { DISK_FULL, Unavailable, outageLog, storeFailure } from './store_errors.js';

class HttpError extends Error {
  constructor(statusCode, message) {
    super(message);
    this.statusCode = statusCode;
  }
}

class BadInput extends HttpError {
  constructor(message) {
    super(400, message);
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

// The route option of the routes that act for a player (see signedIn).
const SIGNED_IN = { signedIn: true };
const JSON_TYPE = 'application/json; charset=utf-8';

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

// What Node's HTTP parser refuses before any route sees it, answered in the service's shape.
const CLIENT_ERRORS = {
  ERR_HTTP_REQUEST_TIMEOUT: [408, 'the request did not arrive in time'],
  HPE_HEADER_OVERFLOW: [431, "the request's headers are too large"],
};
function clientErrorHandler(err, socket) {
  if (err.code === 'ECONNRESET' || socket.destroyed) return;
  const [status, reason] = CLIENT_ERRORS[err.code] ?? [400, 'the request is not valid HTTP'];
  const body = JSON.stringify({ error: reason });
  if (socket.writable) {
    socket.write(`HTTP/1.1 ${status} ${STATUS_CODES[status]}\r\nContent-Type: application/json; ` +
      `charset=utf-8\r\nContent-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`);
  }
  socket.destroy();
}

/**
 * @param {object} options
 * @param {import('ioredis').Redis | import('ioredis').Cluster} options.redis the board's
 *   store; the caller owns and closes it
 * @param {import('ioredis').Redis | import('ioredis').Cluster} [options.rateRedis] the store of
 *   the rate counters (default: the board's)
 * @param {ReturnType<import('./config.js').readConfig>} options.config
 * @param {object | boolean} [options.logger] a fastify logger setting (default: off)
 * @param {() => number} [options.now] the clock, in milliseconds since 1970
 * @param {{ full: boolean }} [options.disk] the board store's disk, when it is watched
 */
export async function buildApp({ redis, rateRedis = redis, config, logger = false, now = Date.now, disk }) {
  rate.defineRateCommands(rateRedis);
  board.defineBoardCommands(redis);
  const app = Fastify({
    logger:
      logger &&
      // The default request lines carry no headers; the redaction keeps the token out of any
      // line that logs a request's headers all the same.
      { ...logger, redact: ['req.headers.authorization', 'headers.authorization'], serializers: { req: requestForTheLog } },
    bodyLimit: config.bodyLimit,
    trustProxy: config.trustProxy || false,
    return503OnClosing: true,
    // A client that sends its request slowly is cut off: the whole request within
    // requestTimeout, its headers within headersTimeout, checked every second; a kept-alive
    // connection with nothing to do is closed after the idle timeout.
    requestTimeout: config.requestTimeoutMs,
    connectionTimeout: Math.max(config.requestTimeoutMs, config.idleTimeoutMs) + 1000,
    keepAliveTimeout: config.idleTimeoutMs,
    http: { headersTimeout: config.headersTimeoutMs, connectionsCheckingInterval: 1000 },
    clientErrorHandler,
    childLoggerFactory: requestLogFactory,
  });
  app.server.maxConnections = config.maxConnections;
  app.setValidatorCompiler(validators());
  app.removeContentTypeParser('application/json');
  app.addContentTypeParser('application/json', { parseAs: 'buffer' }, (request, body, done) => {
    try {
      done(null, parseJsonBody(request.headers['content-type'], body));
    } catch (err) {
      done(err);
    }
  });

  const storeLog = outageLog(app.log, 'the board store');
  const onStoreError = (err) => storeLog.failed(oneLine(err.message));
  redis.on('error', onStoreError);
  if (rateRedis !== redis) rateRedis.on('error', onStoreError);
  app.addHook('onClose', async () => {
    redis.off('error', onStoreError);
    rateRedis.off('error', onStoreError);
  });

  if (config.corsOrigin) {
    const allowed = new Set(config.corsOrigin.split(',').map((o) => o.trim()).filter(Boolean));
    await app.register(cors, {
      // A listed origin is answered with itself; any other gets no CORS header at all.
      origin: (origin, done) => done(null, origin !== undefined && allowed.has(origin)),
      methods: ['GET', 'POST', 'PUT'],
      allowedHeaders: ['Authorization', 'Content-Type', 'Idempotency-Key'],
      exposedHeaders: ['Retry-After'],
      maxAge: 600,
      hook: 'onRequest',
    });
    app.addHook('onSend', async (request, reply) => {
      if (!allowed.has(request.headers.origin)) {
        for (const name of Object.keys(reply.getHeaders())) {
          if (name.startsWith('access-control-')) reply.removeHeader(name);
        }
      }
    });
  }

  app.setErrorHandler((err, request, reply) => {
    if (err.validation) {
      return reply.code(400).send({ error: oneLine(err.message) });
    }
    const status = err.statusCode ?? 500;
    if (status === 429 && err.retryAfter) reply.header('Retry-After', String(err.retryAfter));
    if (status === 401) reply.header('WWW-Authenticate', 'Bearer');
    if (status < 500) return reply.code(status).send({ error: oneLine(err.message) });
    const failure = storeFailure(err);
    if (failure) {
      // Told once per outage: a store that is away fails every request until it is back.
      storeLog.failed(oneLine(err.message));
      reply.header('Retry-After', '1');
      const health = request.routeOptions.url === '/v1/health';
      return reply.code(failure.status).send(health ? { status: 'unavailable', error: failure.error } : { error: failure.error });
    }
    // The message only: a Redis error carries its command's arguments, which are not for logs.
    request.log.error(`request failed: ${oneLine(err.message)}`);
    return reply.code(500).send({ error: 'internal error' });
  });
  app.setNotFoundHandler((request, reply) => reply.code(404).send({ error: 'no such route' }));
  app.addHook('onResponse', (request, reply, done) => {
    if (storeLog.down && reply.statusCode < 500 && !request.is404) storeLog.worked();
    done();
  });

  // Every request counts against its address's limit. Routes that act for a player (config
  // signedIn) check the token before the body is read and count the address and the player
  // together; the answers are those of the address's count followed by the player's.
  const countAddress = (request) => rate.byAddress(rateRedis, config, request.ip);
  const signedIn = async (request) => {
    let player;
    try {
      player = await authenticate(redis, request.headers.authorization);
      if (player.banned) throw new HttpError(403, 'this player is banned from the board');
    } catch (err) {
      await countAddress(request);
      throw err;
    }
    request.playerId = player.id;
    request.playerName = player.name;
    await rate.byAddressAndPlayer(rateRedis, config, request.ip, player.id);
  };
  app.addHook('onRoute', (route) => {
    const own = route.onRequest === undefined ? [] : [route.onRequest].flat();
    route.onRequest = [route.config?.signedIn ? signedIn : countAddress, ...own];
  });
  // A request for no route has no route hooks.
  app.addHook('onRequest', (request, reply, done) => {
    if (!request.is404) return done();
    countAddress(request).then(() => done(), done);
  });
  // Operator routes: the operator's own token, never a player's; off without one.
  const operator = async (request) => {
    if (!config.adminToken) throw new HttpError(404, 'no such route');
    if (!isOperator(request.headers.authorization, config.adminToken)) {
      throw new HttpError(401, "the operator's token is needed");
    }
  };
  const writable = () => {
    if (disk?.full) throw new Unavailable(DISK_FULL);
  };
  // A player who reports or unlocks is kept; one who never does expires (see registration).
  const keep = (id) => redis.persist(keys.player(id));

  const entries = (flat, firstRank) => {
    const rows = [];
    for (let i = 0; i < flat.length; i += 3) {
      rows.push({ rank: firstRank + i / 3, name: flat[i + 2], ...decodeScore(flat[i + 1]) });
    }
    return rows;
  };

  const achievementList = async (id) => {
    const unlocked = new Set(await redis.smembers(keys.achievements(id)));
    return ACHIEVEMENT_IDS.map((a) => ({ id: a, unlocked: unlocked.has(a) }));
  };

  app.get('/v1/health', { schema: schemas.health }, async (request, reply) => {
    try {
      await Promise.all([redis.ping(), rateRedis === redis ? null : rateRedis.ping()]);
      return { status: 'ok' };
    } catch (err) {
      if (!storeFailure(err)) storeLog.failed(oneLine(err.message));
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
    await rate.registrations(rateRedis, config, request.ip);
    writable();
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
    writable();
    const id = request.playerId;
    // The board's copy of the name is written whether or not the player is on the board yet,
    // so a report in flight, which only fills a missing one, cannot bring back the old name.
    await Promise.all([
      redis.hset(keys.player(id), 'name', checked.name),
      redis.hset(keys.BOARD_NAMES, id, checked.name),
    ]);
    topChanged();
    return { id, name: checked.name };
  });

  app.post('/v1/boards/level', { schema: schemas.report(config.finalLevel), config: SIGNED_IN }, async (request) => {
    writable();
    const id = request.playerId;
    const nowMs = now();
    const score = encodeScore(request.body.best, Math.floor(nowMs / 1000));
    // One script: the answer is the board right after this report, whatever else arrives.
    const [changed, kept, rank] = await board.report(redis,
      { id, score, nowMs, intervalMs: config.reportIntervalMs, name: request.playerName });
    if (changed === -1) throw new rate.RateLimited(kept, 'a higher best came too soon after the last one');
    if (changed === 1) topChanged(score);
    return { ...decodeScore(kept), rank: rank + 1, improved: changed === 1 };
  });

  // The top changes slowly for its readers: one read per second per copy of the service and
  // per limit serves them all, each answer the same bytes, serialised once. A report or a
  // rename through this copy that changes a cached top drops it, so a player sees their own
  // change at once; other copies show it within a second.
  const topCache = new Map(); // limit → { at, read, body, lowest: the lowest score in it, full }
  const topSlot = (limit) => {
    const at = Date.now();
    const cached = topCache.get(limit);
    if (cached && at - cached.at < config.topCacheMs) return cached;
    const slot = { at, read: board.top(redis, limit), body: null, lowest: Infinity, full: false };
    if (config.topCacheMs > 0) {
      topCache.set(limit, slot);
      slot.read.then((flat) => {
        slot.full = flat.length / 3 >= limit;
        slot.lowest = flat.length ? Number(flat[flat.length - 2]) : -Infinity;
      }, () => topCache.get(limit) === slot && topCache.delete(limit));
    }
    return slot;
  };
  const topChanged = (score) => {
    for (const [limit, slot] of topCache) {
      if (score === undefined || !slot.full || score > slot.lowest) topCache.delete(limit);
    }
  };

  app.get('/v1/boards/level', { schema: schemas.top }, async (request, reply) => {
    const slot = topSlot(request.query.limit);
    const flat = await slot.read;
    slot.body ??= Buffer.from(reply.serialize({ entries: entries(flat, 1) }));
    return reply.type(JSON_TYPE).send(slot.body);
  });

  app.get('/v1/boards/level/around/:id', { schema: schemas.around }, async (request, reply) => {
    const { id } = request.params;
    const [exists, found] = await Promise.all([
      redis.exists(keys.player(id)),
      board.around(redis, id, request.query.limit),
    ]);
    if (!exists) return reply.code(404).send({ error: 'no such player' });
    if (found.length === 0) return { rank: null, entries: [] };
    const [rank, start, ...flat] = found;
    return { rank: rank + 1, entries: entries(flat, start + 1) };
  });

  app.get('/v1/players/me/achievements', { schema: schemas.achievements, config: SIGNED_IN }, async (request) => ({
    achievements: await achievementList(request.playerId),
  }));

  app.post('/v1/players/me/achievements', { schema: schemas.unlock, config: SIGNED_IN }, async (request) => {
    writable();
    const [added] = await Promise.all([
      redis.sadd(keys.achievements(request.playerId), ...request.body.ids),
      keep(request.playerId),
    ]);
    return { added, achievements: await achievementList(request.playerId) };
  });

  const knownPlayer = async (id) => {
    if (!(await redis.exists(keys.player(id)))) throw new HttpError(404, 'no such player');
  };

  app.delete('/v1/admin/players/:id/best', { schema: schemas.removeBest, onRequest: operator }, async (request) => {
    const { id } = request.params;
    await knownPlayer(id);
    writable();
    const removed = (await board.remove(redis, id)) === 1;
    topChanged();
    return { id, removed };
  });

  app.put('/v1/admin/players/:id/ban', { schema: schemas.ban, onRequest: operator }, async (request) => {
    const { id } = request.params;
    await knownPlayer(id);
    writable();
    // A banned player is kept (so the ban holds), and leaves the board.
    await Promise.all([redis.hset(keys.player(id), 'banned', '1'), keep(id)]);
    const removed = (await board.remove(redis, id)) === 1;
    topChanged();
    return { id, banned: true, removed };
  });

  app.delete('/v1/admin/players/:id/ban', { schema: schemas.ban, onRequest: operator }, async (request) => {
    const { id } = request.params;
    await knownPlayer(id);
    writable();
    await redis.hdel(keys.player(id), 'banned');
    return { id, banned: false };
  });

  registerProgressRoutes(app, { redis, rateRedis, config, now, signedIn: SIGNED_IN });

  return app;
}
