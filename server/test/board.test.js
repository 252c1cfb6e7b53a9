import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startBoard } from './board_fixture.js';
import { fillNames } from '../src/board_scripts.js';
import { encodeScore } from '../src/board_score.js';

// The service's clock, moved by the tests: dates and ties come out the same on every run.
let clock = Date.parse('2026-03-01T12:00:00Z');
const tick = (seconds = 1) => (clock += seconds * 1000);
const iso = () => new Date(clock).toISOString().replace('.000Z', 'Z');

let board;
before(async () => (board = await startBoard({ now: () => clock, through: 'inject' })));
after(() => board.close());

test('a report is kept only when it is higher, and a repeated one changes nothing', async () => {
  const p = await board.register('kim');
  const first = await board.report(p.token, 30);
  assert.equal(first.status, 200);
  const firstDate = iso();
  assert.deepEqual(first.json, { best: 30, date: firstDate, rank: 1, improved: true });

  tick();
  // A client that lost the answer sends the same report again: same board, same date.
  assert.deepEqual((await board.report(p.token, 30)).json, { best: 30, date: firstDate, rank: 1, improved: false });
  tick();
  assert.deepEqual((await board.report(p.token, 12)).json, { best: 30, date: firstDate, rank: 1, improved: false });
  tick();
  const higher = await board.report(p.token, 31);
  assert.deepEqual(higher.json, { best: 31, date: iso(), rank: 1, improved: true });

  const me = await board.call('GET', '/v1/players/me', { token: p.token });
  assert.deepEqual(me.json, { id: p.id, name: 'KIM', best: 31, date: iso(), rank: 1 });
  assert.equal(await board.redis.zcard('board:level'), 1);
});

test('levels outside 1 to 250 and malformed reports are refused with a reason', async () => {
  const p = await board.register('bad');
  const cases = [
    [{ best: 0 }, 400, 'body/best must be >= 1'],
    [{ best: 251 }, 400, 'body/best must be <= 250'],
    [{ best: -5 }, 400, 'body/best must be >= 1'],
    [{ best: 2.5 }, 400, 'body/best must be integer'],
    [{ best: '30' }, 400, 'body/best must be integer'],
    [{ best: null }, 400, 'body/best must be integer'],
    [{}, 400, "body must have required property 'best'"],
    [{ best: 3, extra: 1 }, 400, 'body must NOT have additional properties'],
    [[30], 400, 'body must be object'],
    ['{"best": 3', 400, null], // not JSON
    [JSON.stringify({ best: 3, pad: 'x'.repeat(2000) }), 413, null], // over the size limit
  ];
  for (const [body, status, reason] of cases) {
    const res = await board.call('POST', '/v1/boards/level', { token: p.token, body });
    assert.equal(res.status, status, JSON.stringify(body).slice(0, 40));
    assert.equal(typeof res.json.error, 'string');
    assert.ok(!res.json.error.includes('\n'));
    if (reason) assert.equal(res.json.error, reason);
  }
  const text = await board.call('POST', '/v1/boards/level', {
    token: p.token,
    body: 'best=3',
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
  });
  assert.equal(text.status, 415);
  // The extremes are levels.
  assert.equal((await board.report(p.token, 1)).status, 200);
  assert.equal((await board.report(p.token, 250)).json.best, 250);
  await board.redis.zrem('board:level', p.id);
});

test('the top of the board: best first, then whoever got there first, at most limit entries', async () => {
  await board.redis.del('board:level');
  const players = {};
  for (const [name, best] of [['ann', 50], ['bob', 70], ['cat', 50], ['dan', 10], ['eve', 70]]) {
    players[name] = await board.register(name);
    tick();
    await board.report(players[name].token, best);
  }
  const top = await board.call('GET', '/v1/boards/level?limit=4');
  assert.equal(top.status, 200);
  assert.deepEqual(
    top.json.entries.map((e) => [e.rank, e.name, e.best]),
    [[1, 'BOB', 70], [2, 'EVE', 70], [3, 'ANN', 50], [4, 'CAT', 50]],
  );
  for (const e of top.json.entries) assert.match(e.date, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
  assert.equal((await board.call('GET', '/v1/boards/level')).json.entries.length, 5); // 10 by default
  // A renamed player shows the new name at once.
  await board.call('PUT', '/v1/players/me/name', { token: players.dan.token, body: { name: 'danny' } });
  const all = await board.call('GET', '/v1/boards/level?limit=100');
  assert.deepEqual(all.json.entries.at(-1), { rank: 5, name: 'DANNY', best: 10, date: all.json.entries.at(-1).date });

  for (const [query, reason] of [
    ['limit=0', 'querystring/limit must be >= 1'],
    ['limit=101', 'querystring/limit must be <= 100'],
    ['limit=ten', 'querystring/limit must be integer'],
    ['limit=5&offset=2', 'querystring must NOT have additional properties'],
  ]) {
    const res = await board.call('GET', `/v1/boards/level?${query}`);
    assert.equal(res.status, 400, query);
    assert.deepEqual(res.json, { error: reason });
  }
});

test('the board around a player: a window centred on the player that slides in at the ends', async () => {
  await board.redis.del('board:level');
  const ranked = [];
  for (let i = 0; i < 9; ++i) {
    const p = await board.register(`p${i}x`);
    tick();
    await board.report(p.token, 100 - i); // rank i + 1
    ranked.push(p);
  }
  const ranks = async (who, limit) => {
    const res = await board.call('GET', `/v1/boards/level/around/${ranked[who].id}?limit=${limit}`);
    assert.equal(res.status, 200);
    return [res.json.rank, res.json.entries.map((e) => e.rank)];
  };
  assert.deepEqual(await ranks(4, 3), [5, [4, 5, 6]]);
  assert.deepEqual(await ranks(4, 4), [5, [4, 5, 6, 7]]);
  assert.deepEqual(await ranks(0, 3), [1, [1, 2, 3]]);
  assert.deepEqual(await ranks(8, 3), [9, [7, 8, 9]]);
  assert.deepEqual(await ranks(8, 20), [9, [1, 2, 3, 4, 5, 6, 7, 8, 9]]);
  assert.deepEqual(await ranks(3, 1), [4, [4]]);
  const res = await board.call('GET', `/v1/boards/level/around/${ranked[2].id}`);
  assert.equal(res.json.entries[2].name, 'P2X');

  const unranked = await board.register('new');
  assert.deepEqual((await board.call('GET', `/v1/boards/level/around/${unranked.id}`)).json, { rank: null, entries: [] });
  const unknown = await board.call('GET', `/v1/boards/level/around/${'a'.repeat(32)}`);
  assert.deepEqual([unknown.status, unknown.json], [404, { error: 'no such player' }]);
  for (const path of [`/v1/boards/level/around/player:1`, `/v1/boards/level/around/${'A'.repeat(32)}`,
    `/v1/boards/level/around/${ranked[0].id}?limit=102`]) {
    assert.equal((await board.call('GET', path)).status, 400, path);
  }
});

test('a restart of Redis, even after a crash, keeps the board, the players and their achievements', async () => {
  await board.redis.del('board:level');
  const a = await board.register('amy');
  const b = await board.register('ben');
  tick();
  await board.report(a.token, 140);
  tick();
  await board.report(b.token, 180);
  await board.call('POST', '/v1/players/me/achievements', { token: a.token, body: { ids: ['vorlix.achieve.n02'] } });
  const before = (await board.call('GET', '/v1/boards/level')).json;

  await board.restartRedis();
  assert.deepEqual((await board.call('GET', '/v1/boards/level')).json, before);

  // Redis writes each change to its append-only file before it answers: a crash of Redis
  // right after loses none of them.
  const c = await board.register('cid');
  tick();
  await board.report(c.token, 160);
  const withC = (await board.call('GET', '/v1/boards/level')).json;
  assert.deepEqual(withC.entries.map((e) => e.name), ['BEN', 'CID', 'AMY']);
  await board.restartRedis('SIGKILL');
  assert.deepEqual((await board.call('GET', '/v1/boards/level')).json, withC);
  const me = await board.call('GET', '/v1/players/me', { token: a.token }); // the token still works
  assert.equal(me.json.best, 140);
  const ach = await board.call('GET', '/v1/players/me/achievements', { token: a.token });
  assert.deepEqual(ach.json.achievements.filter((x) => x.unlocked).map((x) => x.id), ['vorlix.achieve.n02']);
});

test('the top may be a second old, and a board kept before the names lived beside it gets them', async (t) => {
  const cached = await startBoard({ env: { BOARD_TOP_CACHE_MS: '600000' }, through: 'inject' });
  t.after(() => cached.close());
  const p = await cached.register('one');
  const q = await cached.register('two');
  const top = async (limit = 1) =>
    (await cached.call('GET', `/v1/boards/level?limit=${limit}`)).json.entries.map((e) => `${e.name}:${e.best}`);
  await cached.report(p.token, 5);
  assert.deepEqual(await top(), ['ONE:5']);
  // A change made through another copy of the service shows once the cache is old ...
  await cached.redis.zadd('board:level', encodeScore(7, 1), q.id);
  await cached.redis.hset('{board:level}:names', q.id, 'TWO');
  assert.deepEqual(await top(), ['ONE:5']);
  assert.deepEqual(await top(2), ['TWO:7', 'ONE:5']); // another limit, another read
  // ... a report through this one that changes a cached top, or a rename, drops it at once.
  await cached.report((await cached.register('low')).token, 3); // below the cached top: it stays
  assert.deepEqual(await top(), ['ONE:5']);
  await cached.report(p.token, 8);
  assert.deepEqual(await top(), ['ONE:8']);
  await cached.call('PUT', '/v1/players/me/name', { token: p.token, body: { name: 'uno' } });
  assert.deepEqual(await top(2), ['UNO:8', 'TWO:7']);

  // As an older board left it: the entry and the player's hash, no names beside the board.
  await cached.redis.hdel('{board:level}:names', p.id, q.id);
  assert.equal(await fillNames(cached.redis), 2);
  await cached.call('PUT', '/v1/players/me/name', { token: p.token, body: { name: 'uno' } }); // drops the cache
  assert.equal(await fillNames(cached.redis), 0);
  const all = (await cached.call('GET', '/v1/boards/level?limit=3')).json.entries;
  assert.deepEqual(all.map((e) => e.name), ['UNO', 'TWO', 'LOW']);
});
