// GET /v1/health: whether the board's stores answer.
import * as schemas from '../schemas.js';
import { storeFailure } from '../store_errors.js';
import { oneLine } from './shared.js';

/** @param {import('fastify').FastifyInstance} app @param {import('./shared.js').RouteOptions} options */
export default async function healthRoutes(app, { redis, rateRedis, storeLog }) {
  app.get('/v1/health', { schema: schemas.health }, async (request, reply) => {
    try {
      await Promise.all([redis.ping(), rateRedis === redis ? null : rateRedis.ping()]);
      return { status: 'ok' };
    } catch (err) {
      if (!storeFailure(err)) storeLog.failed(oneLine(err.message));
      return reply.code(503).send({ status: 'unavailable', error: 'the board store does not answer' });
    }
  });
}
