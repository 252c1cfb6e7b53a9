// The guards in front of every route. Every request counts against its address's limit. Routes
// that act for a player (config SIGNED_IN) check the token before the body is read and count
// the address and the player together; their answers are those of the address's count
// followed by the token check and the player's count. The guards go on each route as it is
// added (a route plugin cannot leave them out); a request for no route counts its address too.
import * as rate from '../rate_limit.js';
import { authenticate } from '../auth.js';
import { HttpError } from './shared.js';

/**
 * @param {import('fastify').FastifyInstance} app the root instance, before any route plugin
 * @param {object} options
 * @param {import('ioredis').Redis | import('ioredis').Cluster} options.redis the board's store
 * @param {import('ioredis').Redis | import('ioredis').Cluster} options.rateRedis the counters'
 * @param {object} options.config the service's settings (config.js)
 */
export function addGuards(app, { redis, rateRedis, config }) {
  // Declared, so that every request object has the same shape.
  app.decorateRequest('playerId', '');
  app.decorateRequest('playerName', '');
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
  app.addHook('onRequest', (request, reply, done) => {
    if (!request.is404) return done();
    countAddress(request).then(() => done(), done);
  });
}
