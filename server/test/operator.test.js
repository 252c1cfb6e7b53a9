// The operator's routes, with a token of their own, and the limits on what a player can report.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startBoard } from './board_fixture.js';

const OPERATOR = 'op-'.padEnd(40, 'x');

test('the operator removes a best and bans a player; a player token opens neither', async (t) => {
  const board = await startBoard({ env: { BOARD_ADMIN_TOKEN: OPERATOR }, through: 'inject' });
  const off = await startBoard({ through: 'inject' });
  t.after(() => Promise.all([board.close(), off.close()]));
  const [cheat, fair] = [await board.register('che'), await board.register('fai')];
  await board.report(cheat.token, 250);
  await board.report(fair.token, 40);
  const as = (token) => ({ headers: token === undefined ? {} : { authorization: `Bearer ${token}` } });

  for (const [method, path] of [['DELETE', `/v1/admin/players/${cheat.id}/best`], ['PUT', `/v1/admin/players/${cheat.id}/ban`]]) {
    for (const token of [undefined, cheat.token, fair.token, `${OPERATOR}x`, OPERATOR.slice(0, -1)]) {
      const res = await board.call(method, path, as(token));
      assert.deepEqual([res.status, res.json], [401, { error: "the operator's token is needed" }], `${path} ${token}`);
    }
    // Without an operator token set, the routes are not there at all.
    const none = await off.call(method, path.replace(cheat.id, 'a'.repeat(32)), as(OPERATOR));
    assert.equal(none.status, 404);
  }
  const names = async () => (await board.call('GET', '/v1/boards/level')).json.entries.map((e) => e.name);
  assert.deepEqual(await names(), ['CHE', 'FAI']);

  const removed = await board.call('DELETE', `/v1/admin/players/${fair.id}/best`, as(OPERATOR));
  assert.deepEqual(removed.json, { id: fair.id, removed: true });
  assert.deepEqual((await board.call('DELETE', `/v1/admin/players/${fair.id}/best`, as(OPERATOR))).json, { id: fair.id, removed: false });
  assert.deepEqual(await names(), ['CHE']);
  assert.equal((await board.report(fair.token, 12)).json.best, 12); // the player may play on

  const ban = await board.call('PUT', `/v1/admin/players/${cheat.id}/ban`, as(OPERATOR));
  assert.deepEqual(ban.json, { id: cheat.id, banned: true, removed: true });
  assert.deepEqual(await names(), ['FAI']);
  for (const [method, path, body] of [['POST', '/v1/boards/level', { best: 5 }], ['GET', '/v1/players/me'],
    ['PUT', '/v1/players/me/name', { name: 'new' }]]) {
    const res = await board.call(method, path, { token: cheat.token, body });
    assert.deepEqual([res.status, res.json], [403, { error: 'this player is banned from the board' }], path);
  }
  assert.equal(await board.redis.ttl(`player:{${cheat.id}}`), -1, 'a banned player must not expire');
  const unban = await board.call('DELETE', `/v1/admin/players/${cheat.id}/ban`, as(OPERATOR));
  assert.deepEqual(unban.json, { id: cheat.id, banned: false });
  assert.equal((await board.report(cheat.token, 9)).status, 200);

  const unknown = await board.call('PUT', `/v1/admin/players/${'b'.repeat(32)}/ban`, as(OPERATOR));
  assert.deepEqual([unknown.status, unknown.json], [404, { error: 'no such player' }]);
  assert.equal((await board.call('PUT', '/v1/admin/players/nobody/ban', as(OPERATOR))).status, 400);
});

test('a higher best must wait the least interval after the last one; retries and lower ones need not', async (t) => {
  let clock = Date.parse('2026-05-01T10:00:00Z');
  const board = await startBoard({ env: { BOARD_REPORT_INTERVAL_MS: '30000' }, now: () => clock, through: 'inject' });
  t.after(() => board.close());
  const p = await board.register('fst');
  assert.equal((await board.report(p.token, 10)).json.improved, true);
  clock += 10_000;
  const early = await board.report(p.token, 11);
  assert.deepEqual([early.status, early.json], [429, { error: 'a higher best came too soon after the last one, try again in 20 s' }]);
  assert.equal(early.headers.get('retry-after'), '20');
  for (const best of [10, 3]) assert.deepEqual((await board.report(p.token, best)).json.improved, false);
  clock += 20_000;
  assert.equal((await board.report(p.token, 11)).json.best, 11);
  // Other players have their own interval.
  assert.equal((await board.report((await board.register('oth')).token, 5)).status, 200);
});

test('players who never report expire; reporting ones are kept', async (t) => {
  const board = await startBoard({ env: { BOARD_PLAYER_IDLE_DAYS: '7' }, through: 'inject' });
  t.after(() => board.close());
  const [idle, level, achiever] = [await board.register('idl'), await board.register('lvl'), await board.register('ach')];
  await board.report(level.token, 3);
  await board.call('POST', '/v1/players/me/achievements', { token: achiever.token, body: { ids: ['vorlix.achieve.n01'] } });
  const ttl = (p) => board.redis.ttl(`player:{${p.id}}`);
  const idleTtl = await ttl(idle);
  assert.ok(idleTtl > 6 * 86_400 && idleTtl <= 7 * 86_400, `ttl ${idleTtl}`);
  assert.equal(await ttl(level), -1);
  assert.equal(await ttl(achiever), -1);
});
