import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startBoard } from './board_fixture.js';
import { buildApp } from '../src/app.js';
import { readConfig } from '../src/config.js';
import healthRoutes from '../src/routes/health.js';
import playerRoutes from '../src/routes/players.js';
import boardRoutes from '../src/routes/board.js';
import progressRoutes from '../src/routes/progress.js';
import operatorRoutes from '../src/routes/operator.js';

const ID = '0'.repeat(32);
// Each family's routes, as a newcomer finds them from the file names.
const FAMILIES = [
  [healthRoutes, [['GET', '/v1/health']]],
  [playerRoutes, [['POST', '/v1/players'], ['GET', '/v1/players/me'], ['PUT', '/v1/players/me/name'],
    ['GET', '/v1/players/me/achievements'], ['POST', '/v1/players/me/achievements']]],
  [boardRoutes, [['POST', '/v1/boards/level'], ['GET', '/v1/boards/level'], ['GET', `/v1/boards/level/around/${ID}`]]],
  [progressRoutes, [['GET', '/v1/players/me/progress'], ['PUT', '/v1/players/me/progress'],
    ['POST', '/v1/players/me/transfer'], ['POST', '/v1/transfer/ABCD-EFGH']]],
  [operatorRoutes, [['DELETE', `/v1/admin/players/${ID}/best`], ['PUT', `/v1/admin/players/${ID}/ban`],
    ['DELETE', `/v1/admin/players/${ID}/ban`]]],
];

test('each route family is a plugin that stands alone: its routes answer, no other family\'s do', async (t) => {
  const board = await startBoard();
  t.after(() => board.close());
  const config = readConfig({ BOARD_ADMIN_TOKEN: 'o'.repeat(32), BOARD_RATE_PER_ADDRESS: '100000' });
  for (const [plugin, own] of FAMILIES) {
    const app = await buildApp({ redis: board.redis, config, routes: [plugin] });
    try {
      for (const [other, routes] of FAMILIES) {
        for (const [method, url] of routes) {
          const res = await app.inject({ method, url });
          const what = `${plugin.name}: ${method} ${url}`;
          if (other === plugin) {
            assert.notEqual(res.json().error, 'no such route', what);
            assert.ok(res.statusCode < 500, what);
          } else {
            assert.deepEqual([res.statusCode, res.json()], [404, { error: 'no such route' }], what);
          }
        }
      }
    } finally {
      await app.close();
    }
  }
});
