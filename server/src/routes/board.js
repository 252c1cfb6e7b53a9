// The level board: reports (POST /v1/boards/level), the top (GET /v1/boards/level) and the
// window around a player (GET /v1/boards/level/around/:id).
import * as keys from '../keys.js';
import * as rate from '../rate_limit.js';
import * as schemas from '../schemas.js';
import * as board from '../board_scripts.js';
import { decodeScore, encodeScore } from '../board_score.js';
import { SIGNED_IN, entries, writable } from './shared.js';

const JSON_TYPE = 'application/json; charset=utf-8';

/** @param {import('fastify').FastifyInstance} app @param {import('./shared.js').RouteOptions} options */
export default async function boardRoutes(app, { redis, config, now, disk, top }) {
  app.post('/v1/boards/level', { schema: schemas.report(config.finalLevel), config: SIGNED_IN }, async (request) => {
    writable(disk);
    const id = request.playerId;
    const nowMs = now();
    const score = encodeScore(request.body.best, Math.floor(nowMs / 1000));
    // One script: the answer is the board right after this report, whatever else arrives.
    const [changed, kept, rank] = await board.report(redis,
      { id, score, nowMs, intervalMs: config.reportIntervalMs, name: request.playerName });
    if (changed === -1) throw new rate.RateLimited(kept, 'a higher best came too soon after the last one');
    if (changed === 1) top.changed(score);
    const { best, date } = decodeScore(kept);
    return { best, date, rank: rank + 1, improved: changed === 1 };
  });

  app.get('/v1/boards/level', { schema: schemas.top }, async (request, reply) => {
    const slot = top.slot(request.query.limit);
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
}
