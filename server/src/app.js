// The board service: routes under /v1 in front of the board's store (one Redis or a Redis
// Cluster) and a store for the rate counters, which may be the same one. The service keeps no
// state of its own beyond a second's cache of the top, so any number of copies can share them.
//
// This file sets up what every route shares (body parsing, validation, errors, CORS, the logs,
// the guards of routes/guards.js); each family of routes is a fastify plugin in routes/.
import Fastify from 'fastify';
import cors from '@fastify/cors';
import Ajv from 'ajv';
import { STATUS_CODES } from 'node:http';
import * as rate from './rate_limit.js';
import * as board from './board_scripts.js';
import { parseJsonBody } from './json_body.js';
import { requestLogFactory } from './request_log.js';
import { outageLog, storeFailure } from './store_errors.js';
import { topCache } from './top_cache.js';
import { addGuards } from './routes/guards.js';
import { oneLine } from './routes/shared.js';
import healthRoutes from './routes/health.js';
import playerRoutes from './routes/players.js';
import boardRoutes from './routes/board.js';
import progressRoutes, { requestForTheLog } from './routes/progress.js';
import operatorRoutes from './routes/operator.js';

/** The route families, each a plugin in routes/. */
export const ROUTES = [healthRoutes, playerRoutes, boardRoutes, progressRoutes, operatorRoutes];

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
 * @param {Function[]} [options.routes] the route plugins (default: all of them)
 */
export async function buildApp({ redis, rateRedis = redis, config, logger = false, now = Date.now, disk, routes = ROUTES }) {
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
    ...(logger && { childLoggerFactory: requestLogFactory }),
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

  addGuards(app, { redis, rateRedis, config });
  const routeOptions = { redis, rateRedis, config, now, disk, top: topCache(redis, config.topCacheMs), storeLog };
  for (const plugin of routes) app.register(plugin, routeOptions);
  return app;
}
