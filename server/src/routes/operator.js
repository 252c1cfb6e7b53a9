// The operator's routes, with the operator's own token (BOARD_ADMIN_TOKEN), never a player's;
// without one set they are not there: remove a player's best (DELETE
// /v1/admin/players/:id/best), ban and unban a player (PUT and DELETE /v1/admin/players/:id/ban).
import * as keys from '../keys.js';
import * as schemas from '../schemas.js';
import * as board from '../board_scripts.js';
import { isOperator } from '../auth.js';
import { HttpError, keepPlayer, knownPlayer, writable } from './shared.js';

/** @param {import('fastify').FastifyInstance} app @param {import('./shared.js').RouteOptions} options */
export default async function operatorRoutes(app, { redis, config, disk, top }) {
  const operator = async (request) => {
    if (!config.adminToken) throw new HttpError(404, 'no such route');
    if (!isOperator(request.headers.authorization, config.adminToken)) {
      throw new HttpError(401, "the operator's token is needed");
    }
  };

  app.delete('/v1/admin/players/:id/best', { schema: schemas.removeBest, onRequest: operator }, async (request) => {
    const { id } = request.params;
    await knownPlayer(redis, id);
    writable(disk);
    const removed = (await board.remove(redis, id)) === 1;
    top.changed();
    return { id, removed };
  });

  app.put('/v1/admin/players/:id/ban', { schema: schemas.ban, onRequest: operator }, async (request) => {
    const { id } = request.params;
    await knownPlayer(redis, id);
    writable(disk);
    // A banned player is kept (so the ban holds), and leaves the board.
    await Promise.all([redis.hset(keys.player(id), 'banned', '1'), keepPlayer(redis, id)]);
    const removed = (await board.remove(redis, id)) === 1;
    top.changed();
    return { id, banned: true, removed };
  });

  app.delete('/v1/admin/players/:id/ban', { schema: schemas.ban, onRequest: operator }, async (request) => {
    const { id } = request.params;
    await knownPlayer(redis, id);
    writable(disk);
    await redis.hdel(keys.player(id), 'banned');
    return { id, banned: false };
  });
}
